#include "testprog/fn/fmuRNM.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"
#include "testprog/fn/Notifications.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* AddEditRow(QGridLayout* grid, int row, const QString& caption, const char* name, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// Inputs become ANSI text first, one byte a character.
QString Ansi(const QString& text)
{
    return rtl::AnsiToQString(rtl::QStringToAnsi(text));
}

} // namespace

TfmRNM::TfmRNM(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("РНМ"));

    auto* grid = new QGridLayout(this);
    edtINN = AddEditRow(grid, 0, N_("ИНН (макс. 12 симв.):"), "edtINN", 12);
    edtSerialNumber = AddEditRow(grid, 1, N_("Зав. Номер ККТ (макс 20 симв.):"), "edtSerialNumber", 20);
    btnReadSerialNumber = new QPushButton(N_("Запросить зав. номер"));
    btnReadSerialNumber->setObjectName("btnReadSerialNumber");
    grid->addWidget(btnReadSerialNumber, 1, 2);
    edtKKTNumber = AddEditRow(grid, 2, N_("Номер ККТ (макс. 10 симв.):"), "edtKKTNumber", 10);
    edtRNM = AddEditRow(grid, 3, N_("РНМ:"), "edtRNM", 0);
    edtRNM->setReadOnly(true);
    btnGenerateRNM = new QPushButton(N_("Сгенерировать РНМ"));
    btnGenerateRNM->setObjectName("btnGenerateRNM");
    grid->addWidget(btnGenerateRNM, 4, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    for (QLineEdit* edit : {edtINN, edtSerialNumber, edtKKTNumber})
        edit->installEventFilter(this);

    vcl::Connect(btnReadSerialNumber, &QPushButton::clicked, this, &TfmRNM::btnReadSerialNumberClick);
    vcl::Connect(btnGenerateRNM, &QPushButton::clicked, this, &TfmRNM::btnGenerateRNMClick);
}

QString TfmRNM::GenerateRNM(const QString& KKTNumber, const QString& INN, const QString& SerialNumber)
{
    const QString a = AddLeadingZeros(Ansi(KKTNumber), 10);
    const QString b = AddLeadingZeros(Ansi(INN), 12);
    const QString c = AddLeadingZeros(Ansi(SerialNumber), 20);
    const uint16_t k = CRCCITT16(rtl::QStringToAnsi(a + b + c), 0x1021, 0xFFFF);
    return a + AddLeadingZeros(QString::number(k), 6);
}

bool TfmRNM::eventFilter(QObject* Watched, QEvent* Event)
{
    // Delete is an editing key, though X11 gives it the text "\x7f".
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Delete) {
        const QString text = static_cast<QKeyEvent*>(Event)->text();
        if (text.size() == 1) {
            const QChar ch = text.front();
            const bool allowed = ch == u'\b' || ch == u'\t' || ch == u'.' || (ch >= u'0' && ch <= u'9');
            if (!allowed)
                return true;
        } else if (!text.isEmpty()) {
            return true;
        }
    }
    return TPage::eventFilter(Watched, Event);
}

void TfmRNM::btnReadSerialNumberClick()
{
    TPageAction action(this);
    Check(Driver().ReadSerialNumber());
    edtSerialNumber->setText(Driver().SerialNumber());
}

void TfmRNM::btnGenerateRNMClick()
{
    TPageAction action(this);
    edtRNM->setText(GenerateRNM(edtKKTNumber->text(), edtINN->text(), edtSerialNumber->text()));
}
