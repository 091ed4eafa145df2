/*
 * Builds the about box in code and shows it modally. The constructor lays out the controls with
 * the two version labels empty; ShowAboutBox fills them, then sizes, centres and runs the box. The
 * web address is read from the configuration each time it is needed, once for the link's text and
 * again when the link is clicked.
 */
#include "testprog/frame/fmuAbout.h"

#include "foundation/VersionInfo.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "platform/win/Shell.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/Pictures.h"
#include "testprog/frame/untScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Ours, in the domain names kept for examples: no real maker's address.
constexpr const char* DefaultWebAddress = "https://kelvo.example/";

// The driver's own version; the driver is not created for it.
QString DriverVersionText()
{
    // DriverExists is asked first so that Driver() is reached only for a driver already there. A
    // version that cannot be read ends in the same text as a missing driver.
    if (DriverExists()) {
        try {
            return Driver().DriverVersion();
        } catch (...) {
        }
    }
    return GetRes("драйвер не загружен");
}

} // namespace

TfmAbout::TfmAbout(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint)
{
    setWindowTitle(N_("О программе"));
    // The width may vary between these bounds while the height is fixed, so adjustSize in
    // ShowAboutBox can only change the width.
    setMinimumWidth(368);
    setMaximumWidth(703);
    setFixedHeight(616);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(10);
    imgPicture = vcl::NewLabel(this, "imgPicture", QString());
    imgPicture->setPixmap(AboutPicture(220));
    imgPicture->setAlignment(Qt::AlignCenter);
    layout->addWidget(imgPicture);

    lblProduct = vcl::NewLabel(this, "lblProduct", N_("Драйвер ККТ Kelvo"));
    QFont big = lblProduct->font();
    big.setBold(true);
    // Relative to the label's own font: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lblProduct->setFont(big);
    lblProduct->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblProduct);
    lblFirm = vcl::NewLabel(this, "lblFirm", QStringLiteral("Kelvo tools"));
    lblFirm->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblFirm);
    layout->addSpacing(12);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    lblVersionDrv2 = vcl::NewLabel(this, "lblVersionDrv2", QString());
    lblVersionTest2 = vcl::NewLabel(this, "lblVersionTest2", QString());
    lblURL = vcl::NewLabel(this, "lblURL", QString());
    const QString address = WebAddress();
    // The address is configurable and goes into rich text, so it is escaped: a plain ampersand in
    // it would otherwise be read as the start of an entity. Both places of %1 get the same value.
    lblURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    lblURL->setTextFormat(Qt::RichText);
    lblURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, QLabel would open the address itself and not emit linkActivated, and
    // the error message of OpenWebAddress would never be reached.
    lblURL->setOpenExternalLinks(false);
    lblURL->setCursor(Qt::PointingHandCursor);
    grid->addWidget(vcl::NewLabel(this, "lblVersionDrv", N_("Версия драйвера:")), 0, 0);
    grid->addWidget(lblVersionDrv2, 0, 1);
    grid->addWidget(vcl::NewLabel(this, "lblVersionTest", N_("Версия теста драйвера:")), 1, 0);
    grid->addWidget(lblVersionTest2, 1, 1);
    grid->addWidget(vcl::NewLabel(this, "lblWeb", N_("Web-сайт: ")), 2, 0);
    grid->addWidget(lblURL, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    lblCopyright = vcl::NewLabel(this, "lblCopyright", QStringLiteral("© 2026 Kelvo tools"));
    lblCopyright->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblCopyright);

    btnOK = vcl::NewButton(this, "btnOK", QStringLiteral("OK"), this, [this] { SetModalResult(vcl::mrOk); });
    btnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    vcl::Connect(lblURL, &QLabel::linkActivated, this, &TfmAbout::OpenWebAddress);
}

void TfmAbout::FormCreate()
{
    // The language has to be in use before the captions, marked with N_ in the constructor, are
    // translated.
    UseLanguage(GetLanguage());
    TranslateComponent(this);
}

QString TfmAbout::WebAddress()
{
    return QString::fromStdString(rtl::ConfigValueDef("AboutUrl", DefaultWebAddress));
}

void TfmAbout::OpenWebAddress()
{
    // The link text carried by the signal is not used; a configuration changed while the box is
    // open gives the new address here.
    const QString address = WebAddress();
    if (!win::OpenUrl(address))
        throw Exception((GetRes("Не удалось открыть адрес") + QStringLiteral(" \"%1\"").arg(address)).toStdString());
}

void TfmAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is the default and the cancel button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys end here without reaching the base class. Enter and Escape both close the box
        // but leave different modal results.
        SetModalResult(vcl::mrOk);
        return;
    case Qt::Key_Escape:
        SetModalResult(vcl::mrCancel);
        return;
    default:
        TBaseForm::keyPressEvent(event);
    }
}

void ShowAboutBox(QWidget* Owner, const QString&, const QString&)
{
    // Owned here, so the box is freed after it closes and also when a step below throws.
    std::unique_ptr<TfmAbout> box(vcl::CreateForm<TfmAbout>(Owner));
    box->lblVersionDrv2->setText(DriverVersionText());
    box->lblVersionTest2->setText(QString::fromStdString(GetModuleVersion()));
    // Sizing follows the texts, or the box would be measured with empty version labels; centring
    // follows sizing because it needs the final width.
    box->adjustSize();
    CentreOnScreen(box.get());
    box->ShowModal();
}
