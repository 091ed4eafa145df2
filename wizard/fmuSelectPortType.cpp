/*
 * Asks how to reach the register and for its administrator password. FormShow fills the password
 * field from the driver; Next parses it, hands it back to the driver and picks the serial search
 * or the TCP page by the selected row. A double click on the list or on the page itself acts like
 * the Next button, going through the controller's Next and not through this page's own.
 */
#include "wizard/fmuSelectPortType.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "wizard/ChoiceList.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <optional>

namespace {

constexpr int ListWidth = 360;

// The message names the field but never quotes it: the field is masked.
int PasswordValue(const QString& Text)
{
    const std::optional<int> value = TryStrToInt(Text.toStdString());
    if (!value)
        throw EConvertError("Значение в поле \"Пароль системного администратора\" не является целым числом");
    return *value;
}

} // namespace

TfmSelectPortType::TfmSelectPortType()
{
    setWindowTitle(QStringLiteral("Выберите тип подключения к ККТ"));
    // The list in the middle; the password row starts at its left edge.
    QGridLayout* grid = NewCenteredGrid(this);
    grid->setVerticalSpacing(20);

    listBox = NewChoiceList(this, ListWidth, 2, false);
    AddChoices(listBox, {QStringLiteral("COM-порт"), QStringLiteral("TCP (Ethernet, WiFi, RNDIS)")});
    // A list view gets its mouse events through its viewport, so the filter has to sit there and
    // not on the list itself.
    listBox->viewport()->installEventFilter(this);
    grid->addWidget(listBox, 0, 1);

    edtSysAdminPassword = vcl::NewEdit(this, "edtSysAdminPassword", {.Allowed = vcl::Digits, .Secret = true});
    edtSysAdminPassword->setAcceptDrops(false);
    edtSysAdminPassword->setFixedWidth(100);
    lbl1 = vcl::NewLabel(this, "lbl1", QStringLiteral("Пароль системного администратора:"), edtSysAdminPassword);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(lbl1);
    row->addWidget(edtSysAdminPassword);
    row->addStretch(1);
    grid->addLayout(row, 1, 1, 1, 2);
    grid->setRowStretch(2, 1);
}

void TfmSelectPortType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
    edtSysAdminPassword->setText(QString::number(RequireDriver().SysAdminPassword()));
}

void TfmSelectPortType::Next()
{
    TKelvo& d = RequireDriver();
    // PasswordValue is evaluated before the setter runs, so a text that is no number raises with
    // the driver and the next page unchanged.
    d.setSysAdminPassword(PasswordValue(edtSysAdminPassword->text()));
    // The driver holds two passwords, and both get the value entered here.
    d.setPassword(d.SysAdminPassword());
    TController& c = *Controller();
    if (listBox->currentRow() == 0) {
        c.IsComConnection = true;
        c.NextPageClass = PageClass::TfmSearchDevice;
    } else {
        c.IsComConnection = false;
        c.NextPageClass = PageClass::TfmTCPParams;
    }
}

bool TfmSelectPortType::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == listBox->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        vcl::Guard([] { Controller()->Next(); });
        // True ends the handling of this event, so the list does not act on the double click as
        // well.
        return true;
    }
    return TParamPage::eventFilter(Watched, Event);
}

void TfmSelectPortType::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // An accepted event is not passed on to the parent widget.
    Event->accept();
    vcl::Guard([] { Controller()->Next(); });
}
