/*
 * Runs a receipt by hand through the driver: it opens one, adds positions, closes it with payments
 * and tax sums, and offers cash-in, cash-out, cancel and reprint commands around that. Handlers
 * copy the edits into driver properties, call one driver method and, where there is an answer,
 * write its outputs to the memo. The properties are shared between steps and change meaning: Summ1
 * is the position's sum, then the cash payment, then the subtotal, so a handler sets what it needs
 * right before its call. The usual order is open, position, close, with the extra payment sums
 * entered in a separate dialog before the close.
 */
#include "testprog/fn/fmuFNOperation.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/FNCodeLists.h"
#include "testprog/fn/fmuFNAgent.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/receipts/fmuExPayments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// Equals the number of buttons added in the constructor, the two cash rows included; look at it
// again when adding or removing a button.
constexpr int ButtonRows = 13;
// The department list runs from 0 to this number inclusive, which makes 17 entries.
constexpr int LastDepartment = 16;
// Visible text lines of the result memo, from which its fixed height is computed.
constexpr int MemoLines = 5;
// The lists are this many characters wide on the page.
constexpr int ListLength = 10;

// The tax sums of the close: the field's label and its name, TaxValue1 first.
struct TTaxField {
    QString Caption;
    // Becomes the widget's object name. Only string literals are stored here, so the pointer stays
    // valid.
    const char* Name;
};

} // namespace

TfmFNOperation::TfmFNOperation(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Операции ФН"));

    // The position on the left, the closing on the right; both scroll up
    // and down, the memo and the buttons stay in view.
    auto* body = new vcl::TVerticalScrollBox(this);
    // The fields are created on the content widget, not on the page, so that they scroll; the memo
    // and the buttons have the page as parent and stay put.
    QWidget* data = body->Content();
    auto* grid = new QGridLayout(data);
    // Off the scroll bar.
    grid->setContentsMargins(0, 0, grid->spacing(), 0);
    vcl::TFieldColumns rows(grid, 2);

    // The order of entries matters twice: SetPositionParams sends the index plus 1, while
    // OpenCheckType maps the same index to a different code.
    cbCheckType = vcl::NewCombo(
        data, "cbCheckType",
        {.Items = {N_("Приход"), N_("Возврат прихода"), N_("Расход"), N_("Возврат расхода")}, .NarrowLength = ListLength});
    cbCheckType->setCurrentIndex(0);
    rows.Add(0, N_("Тип чека:"), cbCheckType);
    edtQuantity = vcl::NewEdit(data, "edtQuantity", {.Text = "1"});
    rows.Add(0, N_("Количество:"), edtQuantity);
    edtPrice = vcl::NewEdit(data, "edtPrice", {.Text = "100"});
    rows.Add(0, N_("Цена:"), edtPrice);
    chbSumm1Enabled = vcl::NewCheck(data, "chbSumm1Enabled", N_("Сумма:"));
    edtPositionSumm = vcl::NewEdit(data, "edtPositionSumm", {.Text = "0"});
    rows.AddPair(0, chbSumm1Enabled, edtPositionSumm);
    chbTaxValueEnabled = vcl::NewCheck(data, "chbTaxValueEnabled", N_("Налог:"));
    edtTaxValue = vcl::NewEdit(data, "edtTaxValue", {.Text = "0"});
    rows.AddPair(0, chbTaxValueEnabled, edtTaxValue);
    // The rate is sent as index plus 1, which matches the number in the caption: "7. НДС 5%" is at
    // index 6 and goes out as 7. A new rate can only go where the driver's numbering puts it.
    cbTax1 = vcl::NewCombo(data, "cbTax1",
                           {.Items = {N_("1. НДС 20%"), N_("2. НДС 10%"), N_("3. НДС 0%"), N_("4. БЕЗ НДС"),
                                      N_("5. НДС 20/120"), N_("6. НДС 10/110"), N_("7. НДС 5%"), N_("8. НДС 7%"),
                                      N_("9. НДС 5/105"), N_("10.НДС 7/107")},
                            .NarrowLength = ListLength});
    cbTax1->setCurrentIndex(0);
    rows.Add(0, N_("Ставка:"), cbTax1);
    // Left empty here, like the tax system, payment item and measure unit lists; FormCreate fills
    // them.
    cbDepartment = vcl::NewCombo(data, "cbDepartment", {.NarrowLength = ListLength});
    rows.Add(0, N_("Отдел:"), cbDepartment);
    edtName = vcl::NewEdit(data, "edtName", {.Text = N_("Товар")});
    rows.Add(0, N_("Наименование:"), edtName);
    chbDivisionalQuantity = vcl::NewCheck(data, "chbDivisionalQuantity", N_("Дробное кол-во (ФФД 1.2):"));
    // The clicked signal comes from the user's clicks and not from setChecked, so a state set by
    // code needs UpdateQuantity called separately, as FormCreate and UpdatePage do.
    vcl::Connect(chbDivisionalQuantity, &QCheckBox::clicked, this, [this] { UpdateQuantity(); });
    rows.AddWide(0, chbDivisionalQuantity);
    edtNumerator = vcl::NewEdit(data, "edtNumerator", {.Text = "1"});
    rows.Add(0, N_("Числитель:"), edtNumerator);
    edtDenominator = vcl::NewEdit(data, "edtDenominator", {.Text = "1"});
    rows.Add(0, N_("Знаменатель:"), edtDenominator);

    // Makes one closing sum in the right column, starting at "0". It holds rows by reference, so
    // it must not outlive the constructor.
    const auto sum = [data, &rows](const char* name, const QString& caption) {
        QLineEdit* edit = vcl::NewEdit(data, name, {.Text = "0"});
        rows.Add(1, caption, edit);
        return edit;
    };
    edtSumm1 = sum("edtSumm1", N_("Наличн."));
    edtSumm2 = sum("edtSumm2", N_("Безнал."));
    edtSumm14 = sum("edtSumm14", N_("Аванс"));
    edtSumm15 = sum("edtSumm15", N_("Кредит"));
    edtSumm16 = sum("edtSumm16", N_("ВП"));
    // The order must match taxSetters in btnFNCloseCheckExClick: entry i here feeds the setter for
    // TaxValue i + 1.
    const TTaxField taxes[] = {
        {N_("НДС 20%, сумма:"), "edtTaxValue1"},    {N_("НДС 10%, сумма:"), "edtTaxValue2"},
        {N_("НДС 0%, сумма:"), "edtTaxValue3"},     {N_("БЕЗ НДС, сумма:"), "edtTaxValue4"},
        {N_("НДС 20/120, сумма:"), "edtTaxValue5"}, {N_("НДС 10/110, сумма:"), "edtTaxValue6"},
        {N_("НДС 5%, сумма:"), "edtTaxValue7"},     {N_("НДС 7%, сумма:"), "edtTaxValue8"},
        {N_("НДС 5/105, сумма:"), "edtTaxValue9"},  {N_("НДС 7/107, сумма:"), "edtTaxValue10"},
    };
    for (const TTaxField& tax : taxes)
        TaxValueEdits.push_back(sum(tax.Name, tax.Caption));
    chbAddTaxesEnabled = vcl::NewCheck(data, "chbAddTaxesEnabled", N_("Передавать НДС: 5%, 7%, 5/105, 7/107  "));
    rows.AddWide(1, chbAddTaxesEnabled);
    edtRoundingSumm = sum("edtRoundingSumm", N_("Округление до рубля, коп.:"));
    cbTaxSystem = vcl::NewCombo(data, "cbTaxSystem", {.NarrowLength = ListLength});
    rows.Add(1, N_("Сист. налогообл.:"), cbTaxSystem);
    // The lists of long entries span both columns below them.
    cbPaymentTypeSign = vcl::NewCombo(
        data, "cbPaymentTypeSign",
        {.Items = {N_("1. Предоплата 100%"), N_("2. Частичная предоплата"), N_("3. Аванс"), N_("4. Полный расчет"),
                   N_("5. Частичный расчет и кредит"), N_("6. Передача в кредит"), N_("7. Оплата кредита")}});
    // Sent as index plus 1, the same number the caption begins with; "4. Полный расчет" is index 3
    // and goes out as 4.
    cbPaymentTypeSign->setCurrentIndex(0);
    rows.AddBelow(N_("Способ расчета:"), cbPaymentTypeSign);
    cbPaymentItemSign = vcl::NewCombo(data, "cbPaymentItemSign");
    rows.AddBelow(N_("Предмет расчета:"), cbPaymentItemSign);
    cbMeasureUnit = vcl::NewCombo(data, "cbMeasureUnit");
    rows.AddBelow(N_("Ед. измерения:"), cbMeasureUnit);
    edtStringForPrinting = vcl::NewEdit(data, "edtStringForPrinting", {.Text = N_("Строка для печати")});
    rows.AddBelow(N_("Текст:"), edtStringForPrinting);
    // Comes after the last field has been added to either column.
    rows.Finish();

    using TMethod = int (TDriver::*)();
    vcl::TButtonColumn buttons(this, ButtonRows);
    buttons.Add("btnOpenCheck", N_("Открыть чек"), &TfmFNOperation::btnOpenCheckClick);
    buttons.Add("btnOpenCheckCorrection", N_("Открыть чек коррекции"), &TfmFNOperation::btnOpenCheckCorrectionClick);
    buttons.Add("btnFNOperation", N_("Добавить позицию v2"), &TfmFNOperation::btnFNOperationClick);
    buttons.Add("btnFNOperationAgent", N_("Добавить позицию v2 + Агент*"), &TfmFNOperation::btnFNOperationAgentClick);
    buttons.Add("btnFNCloseCheckEx", N_("Закрытие чека расширенное v2"), &TfmFNOperation::btnFNCloseCheckExClick);
    buttons.Add("btnCheckSubTotal", N_("Подытог чека"), &TfmFNOperation::btnCheckSubTotalClick);
    buttons.Add("btnFNGetNonClearableSumm", N_("Запрос необнуляемых сумм"),
                &TfmFNOperation::btnFNGetNonClearableSummClick);
    // Both rows share one handler and differ only in the driver method passed to it, so a change
    // in CashOperation affects cash-in and cash-out alike.
    buttons.AddRows<TMethod>({{"btnCashIncome", N_("Внесение"), &TDriver::CashIncome},
                              {"btnCashOutcome", N_("Выплата"), &TDriver::CashOutcome}},
                             [this](TMethod method) { CashOperation(method); });
    buttons.Add("btnSysAdminCancelCheck", N_("Адм. отмена чека"), &TfmFNOperation::btnSysAdminCancelCheckClick);
    buttons.Add("btnContinuePrint", N_("Продолжить печать"), &TfmFNOperation::btnContinuePrintClick);
    buttons.Add("btnRepeatDocument", N_("Печать копии последнего документа"),
                &TfmFNOperation::btnRepeatDocumentClick);
    buttons.Add("btnExPayments", N_("Расширен. типы оплат..."), &TfmFNOperation::btnExPaymentsClick);

    memResult = vcl::NewReportMemo(this, "memResult");
    // Text lines, the frame at top and bottom, and room for a horizontal scroll bar, so that the
    // bar does not cover the last line. With 16 pixels a line, a frame of 1 and a bar of 17 this
    // is 80 + 2 + 17 = 99.
    memResult->setFixedHeight(memResult->fontMetrics().lineSpacing() * MemoLines + 2 * memResult->frameWidth() +
                              memResult->horizontalScrollBar()->sizeHint().height());

    auto* left = new QVBoxLayout;
    // Only the scrolling part stretches; the memo keeps its fixed height.
    left->addWidget(body, 1);
    left->addWidget(memResult);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmFNOperation::FormCreate()
{
    // The codes are separate bits and skip 8, so they cannot be derived from the list position:
    // "ЕСХН" is the fourth entry but has code 16. The close therefore reads the selected code, not
    // the index.
    vcl::FillCodes(cbTaxSystem, {{GetRes("ОСН"), 1},
                                 {GetRes("УСНД"), 2},
                                 {GetRes("УСНДМР"), 4},
                                 {GetRes("ЕСХН"), 16},
                                 {GetRes("ПСН"), 32}});
    cbTaxSystem->setCurrentIndex(0);
    FillPaymentItemSigns(cbPaymentItemSign);
    FillMeasureUnits(cbMeasureUnit);
    // Emptying the list first keeps a repeated call from adding the departments twice.
    cbDepartment->clear();
    // Starting at 0 makes the list index equal to the department number, which SetPositionParams
    // relies on.
    for (int department = 0; department <= LastDepartment; ++department)
        cbDepartment->addItem(QString::number(department) + QLatin1Char(' ') + GetRes("отдел"));
    cbDepartment->setCurrentIndex(0);
    UpdateQuantity();
}

// Opening a receipt numbers the types differently from a position. For "Расход", index 2, this
// gives 1, while SetPositionParams sends 3; for "Возврат прихода", index 1, both give 2. Index 0,
// and -1 when nothing is selected, give 0.
int TfmFNOperation::OpenCheckType(int ListIndex)
{
    switch (ListIndex) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

void TfmFNOperation::UpdatePage()
{
    UpdateQuantity();
}

// A quantity is entered either as one number or as numerator and denominator, so exactly one of
// the two inputs is enabled. Disabling does not clear the text, and switching back restores what
// was typed.
void TfmFNOperation::UpdateQuantity()
{
    const bool fractional = chbDivisionalQuantity->isChecked();
    edtQuantity->setEnabled(!fractional);
    edtNumerator->setEnabled(fractional);
    edtDenominator->setEnabled(fractional);
}

// Fills the driver for one position without calling a device method; both position handlers run it
// before FNOperation. Disabled fields are read as well, so the plain quantity has to be a valid
// number even in fractional mode.
void TfmFNOperation::SetPositionParams()
{
    TDriver& d = Driver();
    // The tax and sum values are sent regardless of these two flags; the flags travel beside them
    // to tell the driver whether they were entered.
    d.setTaxValueEnabled(chbTaxValueEnabled->isChecked());
    d.setSumm1Enabled(chbSumm1Enabled->isChecked());
    d.setCheckType(cbCheckType->currentIndex() + 1);
    CheckIntStr(edtQuantity->text(), GetRes("Количество"));
    d.setTaxValue(GetSumm(edtTaxValue->text(), QStringLiteral("TaxValue")));
    d.setTax1(cbTax1->currentIndex() + 1);
    d.setSumm1(GetSumm(edtPositionSumm->text(), QStringLiteral("Summ1")));
    d.setPaymentTypeSign(cbPaymentTypeSign->currentIndex() + 1);
    // The payment item and the measure unit have codes of their own, unrelated to list position,
    // unlike the neighbouring lists that send an index.
    d.setPaymentItemSign(vcl::SelectedCode(cbPaymentItemSign));
    d.setDepartment(cbDepartment->currentIndex());
    d.setPrice(GetSumm(edtPrice->text(), QStringLiteral("Price")));
    d.setQuantity(StrToFloat(edtQuantity->text()));
    // For a position this property carries the item name. The close later puts the receipt text
    // into the same property.
    d.setStringForPrinting(edtName->text());
    d.setMeasureUnit(vcl::SelectedCode(cbMeasureUnit));
    d.setDivisionalQuantity(chbDivisionalQuantity->isChecked());
    // Numerator and denominator go as text, unconverted, whether or not the fractional box is
    // checked.
    d.setNumerator(edtNumerator->text());
    d.setDenominator(edtDenominator->text());
}

// Common path of the ordinary and the correction receipt, which differ only in the driver method.
// The type has to be set before the call, and through OpenCheckType, since a position's number
// would open the wrong kind.
void TfmFNOperation::OpenReceipt(int (TDriver::*Method)())
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    d.setCheckType(OpenCheckType(cbCheckType->currentIndex()));
    (d.*Method)();
}

void TfmFNOperation::btnOpenCheckClick()
{
    OpenReceipt(&TDriver::OpenCheck);
}

void TfmFNOperation::btnOpenCheckCorrectionClick()
{
    OpenReceipt(&TDriver::FNOpenCheckCorrection);
}

void TfmFNOperation::btnFNOperationClick()
{
    TPageAction action(this);
    memResult->clear();
    SetPositionParams();
    Driver().FNOperation();
}

void TfmFNOperation::btnFNOperationAgentClick()
{
    TPageAction action(this);
    memResult->clear();
    SetPositionParams();
    // The position goes first because the agent and supplier data sent below belong to it; its
    // result is passed to Check before any of that is sent.
    Check(Driver().FNOperation());
    // The agent values are typed on another page, found through the owner by class. With no owner
    // or no such page an exception is thrown, and by then the position has already been sent.
    TfmFNAgent* agent = FOwner ? FOwner->PageByClass<TfmFNAgent>() : nullptr;
    if (!agent)
        throw Exception("Cannot find Agent page");
    // Four separate sends, each using the fields of the agent page, so what is shown there at this
    // moment is what goes to the device.
    agent->SendAgentSignPosition();
    agent->SendAgentDataPosition();
    agent->SendSupplierINN();
    agent->SendSupplierDataPosition();
}

void TfmFNOperation::btnFNCloseCheckExClick()
{
    TPageAction action(this);
    memResult->clear();
    // Tested before the dialog is dereferenced and before any property is set, so a missing dialog
    // leaves the driver's values as they were.
    if (!fmExPayments)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
    // The dialog's sums are copied by the same index, so both arrays need matching bounds. Sums 3
    // to 13 are taken from this copy; 1, 2 and 14 to 16 come from the page's own edits.
    for (int n = FSumm.Low(); n <= FSumm.High(); ++n)
        FSumm[n] = fmExPayments->Summ[n];
    TDriver& d = Driver();
    // Overwrites the position sum that SetPositionParams may have left in Summ1; here it is the
    // cash payment.
    d.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    d.setSumm2(GetSumm(edtSumm2->text(), QStringLiteral("Summ2")));
    d.setSumm3(FSumm[3]);
    d.setSumm4(FSumm[4]);
    d.setSumm5(FSumm[5]);
    d.setSumm6(FSumm[6]);
    d.setSumm7(FSumm[7]);
    d.setSumm8(FSumm[8]);
    d.setSumm9(FSumm[9]);
    d.setSumm10(FSumm[10]);
    d.setSumm11(FSumm[11]);
    d.setSumm12(FSumm[12]);
    d.setSumm13(FSumm[13]);
    d.setSumm14(GetSumm(edtSumm14->text(), QStringLiteral("Summ14")));
    d.setSumm15(GetSumm(edtSumm15->text(), QStringLiteral("Summ15")));
    d.setSumm16(GetSumm(edtSumm16->text(), QStringLiteral("Summ16")));
    // Lets the loop below pick a setter by number. It needs at least as many entries as
    // TaxValueEdits, ten at present, because the loop is bounded by the edits and not by this
    // table.
    void (TDriver::*const taxSetters[])(Currency) = {
        &TDriver::setTaxValue1, &TDriver::setTaxValue2, &TDriver::setTaxValue3, &TDriver::setTaxValue4,
        &TDriver::setTaxValue5, &TDriver::setTaxValue6, &TDriver::setTaxValue7, &TDriver::setTaxValue8,
        &TDriver::setTaxValue9, &TDriver::setTaxValue10,
    };
    // Edits count from 0 and tax values from 1: the edit at index 6, for the 5% rate, goes to
    // setTaxValue7 under the name "TaxValue7".
    for (size_t i = 0; i < TaxValueEdits.size(); ++i)
        (d.*taxSetters[i])(GetSumm(TaxValueEdits[i]->text(), QStringLiteral("TaxValue%1").arg(i + 1)));
    d.setAddTaxesEnabled(chbAddTaxesEnabled->isChecked());
    // Whole kopecks, as the label says, hence an integer parse and not GetSumm as for the
    // payments: 50 means half a rouble.
    d.setRoundingSumm(StrToInt(edtRoundingSumm->text()));
    d.setTaxType(vcl::SelectedCode(cbTaxSystem));
    d.setStringForPrinting(edtStringForPrinting->text());
    // On an error the memo stays empty, because change, document number and fiscal sign are
    // outputs of a successful close.
    if (d.FNCloseCheckEx() != 0)
        return;
    memResult->appendPlainText(GetRes("Сдача") + QStringLiteral(": ") + d.AmountToStr(d.Change()));
    memResult->appendPlainText(GetRes("№ ФД") + QStringLiteral(" : ") + QString::number(d.DocumentNumber()));
    // The sign is a 32-bit number whose top bit may be set; the cast shows it unsigned, so -1
    // would appear as 4294967295.
    memResult->appendPlainText(GetRes("ФП") + QStringLiteral("   : ") +
                               QString::number(static_cast<uint32_t>(d.FiscalSign())));
}

void TfmFNOperation::btnCheckSubTotalClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.CheckSubTotal());
    // The subtotal is returned in Summ1, so it replaces any payment or position sum held there.
    // The close is not affected, as it sets Summ1 again from its edit.
    memResult->appendPlainText(GetRes("Подытог чека") + QStringLiteral(": ") + d.AmountToStr(d.Summ1()));
}

void TfmFNOperation::btnFNGetNonClearableSummClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    d.FNGetNonClearableSumm();
    // The four sums come back in the same Summ properties that a close uses as payments; they are
    // gathered with their captions before being written out.
    const std::pair<QString, Currency> sums[] = {
        {GetRes("Сумма 1"), d.Summ1()},
        {GetRes("Сумма 2"), d.Summ2()},
        {GetRes("Сумма 3"), d.Summ3()},
        {GetRes("Сумма 4"), d.Summ4()},
    };
    for (const auto& sum : sums)
        memResult->appendPlainText(sum.first + QStringLiteral(": ") + CurrencyText(sum.second));
}

// The amount comes from the cash field of the closing column, so that field serves both a
// receipt's cash payment and a cash-in or cash-out. The memo is not cleared, and a previous close
// result stays visible.
void TfmFNOperation::CashOperation(int (TDriver::*Method)())
{
    TPageAction action(this);
    // The text is tested under its caption first, before anything is written to the driver.
    CheckIntStr(edtSumm1->text(), GetRes("Сумма 1"));
    TDriver& d = Driver();
    d.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    (d.*Method)();
}

void TfmFNOperation::btnSysAdminCancelCheckClick()
{
    TPageAction action(this);
    memResult->clear();
    Driver().SysAdminCancelCheck();
    // Zeroed after the cancel, whatever result the call returned.
    Driver().setOperationBlockFirstString(0);
}

void TfmFNOperation::btnContinuePrintClick()
{
    TPageAction action(this);
    Driver().ContinuePrint();
}

void TfmFNOperation::btnRepeatDocumentClick()
{
    TPageAction action(this);
    Driver().RepeatDocument();
}

void TfmFNOperation::btnExPaymentsClick()
{
    // The dialog is created elsewhere and only borrowed here. Its sums are not copied when it
    // closes; btnFNCloseCheckExClick reads them at the moment of the close, so later edits still
    // count.
    if (!fmExPayments)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
    fmExPayments->ShowModal();
}
