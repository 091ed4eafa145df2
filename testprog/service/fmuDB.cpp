/*
 * Finds a document by its number in the driver's database and shows or prints it. Both buttons go
 * through PrepareSearch, which clears the old results, reads the number and hands the inputs to
 * the driver. The database call leaves what it found in the driver's properties, and the result
 * fields are filled from there. TDBInputs and DBDocTypeToStr also serve the page that walks a
 * whole shift.
 */
#include "testprog/service/fmuDB.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Runs while the page's members are initialised, before the body of the page's constructor creates
// its own edits. Qt's default tab order follows creation, so moving this work into the body could
// change it. The edits are created on the page; the struct keeps plain pointers and deletes
// nothing.
TDBInputs::TDBInputs(QWidget* Page)
    : Page(Page), edtSerialNumber(vcl::NewEdit(Page, "edtSerialNumber")),
      edtDBFilePath(vcl::NewEdit(Page, "edtDBFilePath"))
{
}

void TDBInputs::AddTo(QFormLayout* Form) const
{
    vcl::AddRow(Form, N_("ЗН ФН*:"), edtSerialNumber);
    vcl::AddRow(Form, N_("Путь к файлам БД*:"), edtDBFilePath);
    QLabel* note = vcl::NewLabel(
        Page, "lblNote",
        N_("*Поле \"ЗН ФН\" можно оставить пустым, тогда номер считается из подключенной кассы автоматически. "
           "Поле \"Путь к файлам БД также можно оставить пустым, тогда он считается из настройки драйвера "
           "\"Доп. параметры - БД чеков\""));
    note->setWordWrap(true);
    Form->addRow(note);
}

void TDBInputs::Apply(TDriver& Driver) const
{
    // An empty edit is passed on too, not skipped, so the driver does not keep the value set for
    // an earlier search.
    Driver.setDBFilePath(edtDBFilePath->text());
    Driver.setSerialNumber(edtSerialNumber->text());
}

// The shift page tests for 1 to 4 itself before it calls this, so a new type has to be added in
// both places.
QString DBDocTypeToStr(int DocType)
{
    switch (DocType) {
    case 1: return GetRes("ПРИХОД");
    case 2: return GetRes("РАСХОД");
    case 3: return GetRes("ВОЗВРАТ ПРИХОДА");
    case 4: return GetRes("ВОЗВРАТ РАСХОДА");
    default: return {};
    }
}


TfmDB::TfmDB(QWidget* AOwner) : TPage(AOwner), Inputs(this)
{
    setWindowTitle(N_("БД чеков"));

    auto* form = new QFormLayout;
    Inputs.AddTo(form);
    edtDocumentNumber = vcl::NewEdit(this, "edtDocumentNumber", {.Text = QStringLiteral("0")});
    vcl::AddRow(form, N_("Номер ФД:"), edtDocumentNumber);
    edtFiscalSign = vcl::NewResultEdit(this, "edtFiscalSign");
    vcl::AddRow(form, N_("ФП документа:"), edtFiscalSign);
    edtDateTime = vcl::NewResultEdit(this, "edtDateTime");
    vcl::AddRow(form, N_("Дата и время ФД:"), edtDateTime);
    edtSessionNumber = vcl::NewResultEdit(this, "edtSessionNumber");
    vcl::AddRow(form, N_("Номер смены:"), edtSessionNumber);
    edtSumm = vcl::NewResultEdit(this, "edtSumm");
    vcl::AddRow(form, N_("Сумма чека:"), edtSumm);
    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::AddRow(form, N_("Текст документа:"), Memo);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnFindDocument", N_("Найти документ"), &TfmDB::btnFindDocumentClick);
    buttons.Add("btnPrintDocument", N_("Найти и распечатать документ"), &TfmDB::btnPrintDocumentClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

TDriver& TfmDB::PrepareSearch()
{
    // Cleared before anything can fail, so a bad number or a failed search never leaves the
    // previous document's values on show.
    for (QLineEdit* edit : {edtFiscalSign, edtDateTime, edtSessionNumber, edtSumm})
        edit->clear();
    Memo->clear();
    const int number = StrToInt(edtDocumentNumber->text());
    TDriver& d = Driver();
    d.setDocumentNumber(number);
    Inputs.Apply(d);
    return d;
}

void TfmDB::ShowFound(TDriver& Driver)
{
    edtFiscalSign->setText(Driver.FiscalSignAsString());
    // A TDateTime counts days, with the time of day as the fraction, so the sum joins the two:
    // 45000 and 0.75 give 18:00 on day 45000.
    edtDateTime->setText(rtl::DateTimeToStr(TDateTime(Driver.Date().Value + Driver.Time().Value)));
}

void TfmDB::btnFindDocumentClick()
{
    TPageAction action(this);
    TDriver& d = PrepareSearch();
    if (d.DBFindDocument() != 0)
        return;
    ShowFound(d);
    edtSessionNumber->setText(QString::number(d.SessionNumber()));
    edtSumm->setText(CurrencyText(d.Summ1()));
    Memo->setPlainText(d.StringForPrinting());
}

// Fills just the fiscal sign and the date; the shift, the sum and the text stay empty as
// PrepareSearch left them, unlike after btnFindDocumentClick.
void TfmDB::btnPrintDocumentClick()
{
    TPageAction action(this);
    TDriver& d = PrepareSearch();
    if (d.DBPrintDocument() == 0)
        ShowFound(d);
}
