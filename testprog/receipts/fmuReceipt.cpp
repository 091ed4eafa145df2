/*
 * Runs single receipt operations of the driver from one page of fields. A typical handler opens a
 * TPageAction, copies the fields it needs into driver properties and calls one driver method,
 * which takes no arguments. The operations share these properties: Summ1 serves items, cash moves,
 * the subtotal and closing alike, so a handler that needs it sets it again from the page. Sums 5
 * to 16 come from the dialog fmExPayments2, and results such as the change are read back after a
 * zero return code.
 */
#include "testprog/receipts/fmuReceipt.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/fmuExPayments2.h"
#include "testprog/frame/untUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The spacing between the fields and the buttons.
constexpr int ButtonGap = 7;
constexpr int ButtonRows = 13;
// The lists are this many characters wide on the page.
constexpr int ListLength = 7;
// The model parameter that tells how the model names its cancel operations.
constexpr int CancelKindParam = 31;
constexpr int CancelKindCorrection = 3;

} // namespace

TfmReceipt::TfmReceipt(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Регистрация (устаревш.)"));

    // The item, the receipt's type and number on the left; sums, results
    // and the excise operation on the right.
    const vcl::TComboOptions taxes{.Items = {N_("нет"), N_("1 группа"), N_("2 группа"), N_("3 группа"),
                                             N_("4 группа"), N_("5 группа"), N_("6 группа")},
                                   .NarrowLength = ListLength};
    auto* fields = new QGridLayout;
    vcl::TFieldColumns rows(fields, 2);
    edtQuantity = vcl::NewEdit(this, "edtQuantity", {.Text = "1"});
    rows.Add(0, N_("Кол-во:"), edtQuantity);
    edtPrice = vcl::NewEdit(this, "edtPrice", {.Text = "100"});
    rows.Add(0, N_("Цена:"), edtPrice);
    edtName = vcl::NewEdit(this, "edtName", {.Text = N_("Булка")});
    rows.Add(0, N_("Название:"), edtName);
    seDepartment = vcl::NewSpin(this, "seDepartment", {.Min = 0, .Max = 255, .Value = 1});
    rows.Add(0, N_("Отдел:"), seDepartment);
    // The four tax lists share one item order, and SetTaxes hands their indexes to the driver as
    // they are: 0 is no tax, 3 is group 3. Reordering the items would change what is sent.
    cbTax1 = vcl::NewCombo(this, "cbTax1", taxes);
    rows.Add(0, N_("Налог1:"), cbTax1);
    cbTax2 = vcl::NewCombo(this, "cbTax2", taxes);
    rows.Add(0, N_("Налог2:"), cbTax2);
    cbTax3 = vcl::NewCombo(this, "cbTax3", taxes);
    rows.Add(0, N_("Налог3:"), cbTax3);
    cbTax4 = vcl::NewCombo(this, "cbTax4", taxes);
    rows.Add(0, N_("Налог4:"), cbTax4);
    cbUseWareCode = vcl::NewCheck(this, "cbUseWareCode", N_("Исп. код товара"));
    rows.AddWide(0, cbUseWareCode);
    edtWareCode = vcl::NewEdit(this, "edtWareCode", {.Text = "1"});
    rows.Add(0, N_("Код товара:"), edtWareCode);
    cbCheckType = vcl::NewCombo(this, "cbCheckType", {.NarrowLength = ListLength});
    rows.Add(0, N_("Тип:"), cbCheckType);
    // UpdateNumber takes index 0 as "no number", so that item must stay first.
    cbNumber = vcl::NewCombo(this, "cbNumber",
                             {.Items = {N_("без номера"), N_("№ ТРК"), N_("№ счета")}, .NarrowLength = ListLength});
    rows.Add(0, N_("Исп. номер:"), cbNumber);
    seNumber = vcl::NewSpin(this, "seNumber", {.Min = 0, .Max = 999999, .Value = 1});
    rows.Add(0, N_("Номер:"), seNumber);

    edtSumm1 = vcl::NewEdit(this, "edtSumm1", {.Text = "0"});
    rows.Add(1, N_("Сумма1:"), edtSumm1);
    edtSumm2 = vcl::NewEdit(this, "edtSumm2", {.Text = "0"});
    rows.Add(1, N_("Сумма2:"), edtSumm2);
    edtSumm3 = vcl::NewEdit(this, "edtSumm3", {.Text = "0"});
    rows.Add(1, N_("Сумма3:"), edtSumm3);
    edtSumm4 = vcl::NewEdit(this, "edtSumm4", {.Text = "0"});
    rows.Add(1, N_("Сумма4:"), edtSumm4);
    edtDiscountOnCheck = vcl::NewEdit(this, "edtDiscountOnCheck", {.Text = "0"});
    rows.Add(1, N_("Скидка на чек,%"), edtDiscountOnCheck);
    edtDiscountValue = vcl::NewEdit(this, "edtDiscountValue", {.Text = "0"});
    rows.Add(1, N_("Абс. скидка (Бел.):"), edtDiscountValue);
    edtChargeValue = vcl::NewEdit(this, "edtChargeValue", {.Text = "0"});
    rows.Add(1, N_("Абс. надбавка (Бел.):"), edtChargeValue);
    edtCheckSubTotal = vcl::NewEdit(this, "edtCheckSubTotal");
    rows.Add(1, N_("Подытог:"), edtCheckSubTotal);
    edtChange = vcl::NewEdit(this, "edtChange");
    rows.Add(1, N_("Сдача"), edtChange);
    edtKPKStr = vcl::NewEdit(this, "edtKPKStr", {.ReadOnly = true});
    rows.Add(1, N_("КПК:"), edtKPKStr);
    cbOperationType = vcl::NewCombo(this, "cbOperationType", {.NarrowLength = ListLength});
    rows.Add(1, N_("Операция:"), cbOperationType);
    seExciseCode = vcl::NewSpin(this, "seExciseCode", {.Min = 0, .Max = 65535, .Value = 1});
    rows.Add(1, N_("Акциз:"), seExciseCode);
    edtBarcode = vcl::NewEdit(this, "edtBarcode", {.Text = "0"});
    rows.Add(1, N_("Штрихкод:"), edtBarcode);
    edtStringForPrint = vcl::NewEdit(this, "edtStringForPrint", {.Text = N_("Строка для печати")});
    rows.AddBelow(N_("Строка:"), edtStringForPrint);
    rows.Finish();

    using TMethod = int (TDriver::*)();
    vcl::TButtonColumn buttons(this, ButtonRows);
    // Each row pairs a button with a driver method, and the one lambda passes that method to
    // ItemOperation, so a new item operation needs just a row. Buttons with a fourth value are
    // kept in members because UpdatePage changes their captions.
    buttons.AddRows<TMethod>(
        {
            {"btnSale", N_("Продажа"), &TDriver::Sale},
            {"btnBuy", N_("Покупка"), &TDriver::Buy},
            {"btnReturnSale", N_("Возврат продажи"), &TDriver::ReturnSale},
            {"btnReturnBuy", N_("Возврат покупки"), &TDriver::ReturnBuy},
            {"btnStorno", N_("Сторно"), &TDriver::Storno, &btnStorno},
            {"btnSaleEx", N_("Продажа (Точно)"), &TDriver::SaleEx},
            {"btnCharge", N_("Надбавка"), &TDriver::Charge},
            {"btnStornoCharge", N_("Сторно надбавки"), &TDriver::StornoCharge, &btnStornoCharge},
            {"btnDiscount", N_("Скидка"), &TDriver::Discount},
            {"btnStornoDiscount", N_("Сторно скидки"), &TDriver::StornoDiscount, &btnStornoDiscount},
        },
        [this](TMethod method) { ItemOperation(method); });
    buttons.Add("btnCheckSubTotal", N_("Подытог чека"), &TfmReceipt::btnCheckSubTotalClick);
    buttons.Add("btnCashIncome", N_("Внесение"), &TfmReceipt::btnCashIncomeClick);
    buttons.Add("btnCashOutcome", N_("Выплата"), &TfmReceipt::btnCashOutcomeClick);
    buttons.Add("btnOpenCheck", N_("Открыть чек"), &TfmReceipt::btnOpenCheckClick);
    buttons.Add("btnCloseCheck", N_("Закрыть чек"), &TfmReceipt::btnCloseCheckClick);
    buttons.Add("btnCloseCheckWithKPK", N_("Закр. чека c КПК"), &TfmReceipt::btnCloseCheckWithKPKClick);
    buttons.Add("btnCloseCheckEx", N_("Закрыть чек расш."), &TfmReceipt::btnCloseCheckExClick);
    buttons.Add("btnCloseCheckBel", N_("Закрыть чек Бел."), &TfmReceipt::btnCloseCheckBelClick);
    buttons.Add("btnExPayments", N_("Сумма5 – Сумма16..."), &TfmReceipt::btnExPaymentsClick);
    btnCancelCheck = buttons.Add("btnCancelCheck", N_("Аннулировать"), &TfmReceipt::btnCancelCheckClick);
    buttons.Add("btnSysAdminCancelCheck", N_("Адм. отмена чека"), &TfmReceipt::btnSysAdminCancelCheckClick);
    buttons.Add("btnRepeatDocument", N_("Печать копии чека"), &TfmReceipt::btnRepeatDocumentClick);
    buttons.Add("btnContinuePrint", N_("Продолжить печать"), &TfmReceipt::btnContinuePrintClick);
    buttons.Add("btnBeep", N_("Гудок"), &TfmReceipt::btnBeepClick);
    buttons.Add("btnExcisableOperation", N_("Подакцизн. операция"), &TfmReceipt::btnExcisableOperationClick);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(ButtonGap);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons.Layout(), 0);

    // The rule follows every change, a restored selection too.
    vcl::Connect(cbNumber, &QComboBox::currentIndexChanged, this, &TfmReceipt::UpdateNumber);
}

// Fills the lists whose items carry driver codes; the handlers read the code by SelectedCode, not
// the index. In the operation list a cancel has its operation's code plus 16: sale 0 becomes 16,
// and return of a purchase 3 becomes 19, though that item's index is 7.
void TfmReceipt::FormCreate()
{
    vcl::FillCodes(cbCheckType, {{GetRes("Продажа"), 0},
                                 {GetRes("Покупка"), 1},
                                 {GetRes("Возврат продажи"), 2},
                                 {GetRes("Возврат покупки"), 3}});
    vcl::FillCodes(cbOperationType, {{GetRes("Продажа"), 0},
                                     {GetRes("Покупка"), 1},
                                     {GetRes("Возврат продажи"), 2},
                                     {GetRes("Возврат покупки"), 3},
                                     {GetRes("Сторно продажи"), 16},
                                     {GetRes("Сторно покупки"), 17},
                                     {GetRes("Сторно возврата продажи"), 18},
                                     {GetRes("Сторно возврата покупки"), 19}});
    cbCheckType->setCurrentIndex(0);
    cbOperationType->setCurrentIndex(0);
    cbNumber->setCurrentIndex(0);
    // setCurrentIndex sends no change signal when the index is 0 already, so the rule is applied
    // by hand once.
    UpdateNumber();
}

void TfmReceipt::UpdateNumber()
{
    const bool numbered = cbNumber->currentIndex() > 0;
    seNumber->setEnabled(numbered);
    QPalette palette = seNumber->palette();
    // Without a number the field takes the button colour as its background. With one, the empty
    // QPalette below drops that override, and the field follows its inherited palette again.
    palette.setColor(QPalette::Base, palette.color(numbered ? QPalette::Base : QPalette::Button));
    seNumber->setPalette(numbered ? QPalette() : palette);
}

// Fits four captions to the model's wording for cancelling. Without a driver, with model index 0
// or after a failed read the captions stay as they are.
void TfmReceipt::UpdatePage()
{
    if (!DriverExists())
        return;
    TDriver& driver = Driver();
    if (driver.ModelIndex() == 0)
        return;
    // Held to the end of the method, so that the parameter number, the read and the value taken
    // afterwards belong together.
    const TDriver::TSessionLock lock = driver.SessionLock();
    driver.setModelParamNumber(CancelKindParam);
    if (driver.ReadModelParamValue() != 0)
        return;
    // A value that is no number does not equal 3 and so gives the storno wording. Both wordings
    // are written out below, so a change of model can switch the captions back as well.
    const bool correction = TryStrToInt(driver.ModelParamValue().ToString()) == CancelKindCorrection;
    btnStorno->setText(correction ? GetRes("Коррекция") : GetRes("Сторно"));
    btnStornoCharge->setText(correction ? GetRes("Коррекция надбавки") : GetRes("Сторно надбавки"));
    btnStornoDiscount->setText(correction ? GetRes("Коррекция скидки") : GetRes("Сторно скидки"));
    btnCancelCheck->setText(correction ? GetRes("Отменить чек") : GetRes("Аннулировать"));
}

// Loads the same set of properties whichever item method follows: a discount gets the price and
// quantity too, and a sale gets Summ1. If a conversion throws part way, the earlier properties are
// already changed but the operation is not called.
void TfmReceipt::SetParams()
{
    CheckIntStr(edtQuantity->text(), GetRes("Количество"));
    TDriver& driver = Driver();
    driver.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    driver.setPrice(GetSumm(edtPrice->text(), QStringLiteral("Price")));
    driver.setQuantity(StrToFloat(edtQuantity->text()));
    driver.setDepartment(seDepartment->value());
    SetTaxes();
    driver.setUseWareCode(cbUseWareCode->isChecked());
    driver.setWareCode(StrToInt(edtWareCode->text()));
    driver.Connect();
    // One property carries the item's name here and the text of edtStringForPrint in closings and
    // the excise operation, so a path that relies on it sets it itself.
    driver.setStringForPrinting(edtName->text());
}

// Method is a TDriver member without arguments; its page input comes through SetParams. The action
// is opened first so that it covers the preparation too, including an exception from a badly
// filled field.
void TfmReceipt::ItemOperation(int (TDriver::*Method)())
{
    TPageAction action(this);
    SetParams();
    (Driver().*Method)();
}

void TfmReceipt::SetTaxes()
{
    TDriver& driver = Driver();
    driver.setTax1(cbTax1->currentIndex());
    driver.setTax2(cbTax2->currentIndex());
    driver.setTax3(cbTax3->currentIndex());
    driver.setTax4(cbTax4->currentIndex());
}

// Shared by the four closings. Taxes are not part of it, as btnCloseCheckBelClick closes without
// setting them. Summ1 is written again because an item operation, a cash move or a subtotal may
// have left another value in it.
void TfmReceipt::SetCloseSumms()
{
    TDriver& driver = Driver();
    driver.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    driver.setSumm2(GetSumm(edtSumm2->text(), QStringLiteral("Summ2")));
    driver.setSumm3(GetSumm(edtSumm3->text(), QStringLiteral("Summ3")));
    driver.setSumm4(GetSumm(edtSumm4->text(), QStringLiteral("Summ4")));
    driver.setDiscountOnCheck(StrToFloat(edtDiscountOnCheck->text()));
}

// Takes the closing's return code, zero for success. On failure the field is emptied, so the
// change of an earlier receipt is not taken for this one's.
void TfmReceipt::ShowCloseResult(int ResultCode)
{
    if (ResultCode == 0)
        edtChange->setText(Driver().AmountToStr(Driver().Change()));
    else
        edtChange->clear();
}

void TfmReceipt::CheckCloseFields()
{
    CheckIntStr(edtSumm1->text(), GetRes("Сумма 1"));
    CheckIntStr(edtSumm2->text(), GetRes("Сумма 2"));
    CheckIntStr(edtSumm3->text(), GetRes("Сумма 3"));
    CheckIntStr(edtSumm4->text(), GetRes("Сумма 4"));
    CheckIntStr(edtDiscountOnCheck->text(), GetRes("Скидка на чек"));
}

void TfmReceipt::btnCheckSubTotalClick()
{
    TPageAction action(this);
    TDriver& driver = Driver();
    // The driver returns the subtotal in Summ1, the property that also carries the first payment.
    // A failed call empties the field rather than leave an old subtotal.
    if (driver.CheckSubTotal() == 0)
        edtCheckSubTotal->setText(driver.AmountToStr(driver.Summ1()));
    else
        edtCheckSubTotal->clear();
}

// Cash in and cash out differ in the driver method alone; the amount for both comes from the field
// of the first payment sum.
void TfmReceipt::CashOperation(int (TDriver::*Method)())
{
    TPageAction action(this);
    CheckIntStr(edtSumm1->text(), GetRes("Сумма 1"));
    TDriver& driver = Driver();
    driver.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    (driver.*Method)();
}

void TfmReceipt::btnCashIncomeClick()
{
    CashOperation(&TDriver::CashIncome);
}

void TfmReceipt::btnCashOutcomeClick()
{
    CashOperation(&TDriver::CashOutcome);
}

void TfmReceipt::btnOpenCheckClick()
{
    TPageAction action(this);
    Driver().setCheckType(vcl::SelectedCode(cbCheckType));
    Driver().OpenCheck();
}

void TfmReceipt::btnCloseCheckClick()
{
    TPageAction action(this);
    CheckIntStr(edtDiscountOnCheck->text(), GetRes("Скидка на чек"));
    SetCloseSumms();
    SetTaxes();
    Driver().setStringForPrinting(edtStringForPrint->text());
    ShowCloseResult(Driver().CloseCheck());
}

void TfmReceipt::btnCloseCheckWithKPKClick()
{
    TPageAction action(this);
    CheckIntStr(edtDiscountOnCheck->text(), GetRes("Скидка на чек"));
    SetCloseSumms();
    SetTaxes();
    TDriver& driver = Driver();
    driver.setStringForPrinting(edtStringForPrint->text());
    // Kept because two fields depend on it: both the change and the KPK text are shown on success
    // and emptied on failure.
    const int result = driver.CloseCheckWithKPK();
    ShowCloseResult(result);
    if (result == 0)
        edtKPKStr->setText(driver.KPKStr());
    else
        edtKPKStr->clear();
}

void TfmReceipt::btnCloseCheckExClick()
{
    TPageAction action(this);
    // The pointer is null until the form is created and again after it is destroyed. The throw
    // comes before a driver property is set, and unwinding ends the page action.
    if (!fmExPayments2)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
    // FSumm's own bounds drive the copy. The dialog need not have been opened for this receipt:
    // the sums it holds at this moment are taken.
    for (int n = FSumm.Low(); n <= FSumm.High(); ++n)
        FSumm[n] = fmExPayments2->Summ[n];
    CheckCloseFields();
    SetCloseSumms();
    TDriver& driver = Driver();
    driver.setSumm5(FSumm[5]);
    driver.setSumm6(FSumm[6]);
    driver.setSumm7(FSumm[7]);
    driver.setSumm8(FSumm[8]);
    driver.setSumm9(FSumm[9]);
    driver.setSumm10(FSumm[10]);
    driver.setSumm11(FSumm[11]);
    driver.setSumm12(FSumm[12]);
    driver.setSumm13(FSumm[13]);
    driver.setSumm14(FSumm[14]);
    driver.setSumm15(FSumm[15]);
    driver.setSumm16(FSumm[16]);
    SetTaxes();
    driver.setStringForPrinting(edtStringForPrint->text());
    ShowCloseResult(driver.CloseCheckEx());
}

void TfmReceipt::btnCloseCheckBelClick()
{
    TPageAction action(this);
    CheckCloseFields();
    SetCloseSumms();
    TDriver& driver = Driver();
    // This closing takes a discount and a charge as amounts, besides the percentage SetCloseSumms
    // sends. It sets neither taxes nor a text to print.
    driver.setDiscountValue(GetSumm(edtDiscountValue->text(), QStringLiteral("DiscountValue")));
    driver.setChargeValue(GetSumm(edtChargeValue->text(), QStringLiteral("ChargeValue")));
    ShowCloseResult(driver.CloseCheckBel());
}

void TfmReceipt::btnCancelCheckClick()
{
    TPageAction action(this);
    Driver().CancelCheck();
    // Reset whether or not the cancel succeeded, as its return code is not looked at.
    Driver().setOperationBlockFirstString(0);
}

void TfmReceipt::btnSysAdminCancelCheckClick()
{
    TPageAction action(this);
    Driver().SysAdminCancelCheck();
    Driver().setOperationBlockFirstString(0);
}

void TfmReceipt::btnRepeatDocumentClick()
{
    TPageAction action(this);
    Driver().RepeatDocument();
}

void TfmReceipt::btnContinuePrintClick()
{
    TPageAction action(this);
    Driver().ContinuePrint();
}

void TfmReceipt::btnBeepClick()
{
    TPageAction action(this);
    Driver().Beep();
}

// Takes price, department and taxes from the same fields as an item but does not go through
// SetParams: quantity, ware code and Summ1 are left alone, and the text sent is
// edtStringForPrint's, not the item's name.
void TfmReceipt::btnExcisableOperationClick()
{
    TPageAction action(this);
    CheckIntStr(edtPrice->text(), GetRes("Цена"));
    TDriver& driver = Driver();
    driver.setOperationType(vcl::SelectedCode(cbOperationType));
    driver.setExciseCode(seExciseCode->value());
    driver.setDepartment(seDepartment->value());
    driver.setPrice(GetSumm(edtPrice->text(), QStringLiteral("Price")));
    SetTaxes();
    driver.setStringForPrinting(edtStringForPrint->text());
    driver.setBarCode(edtBarcode->text());
    driver.ExcisableOperation();
}

// Opens no page action and calls no driver method: the sums stay in the dialog until
// btnCloseCheckExClick collects them.
void TfmReceipt::btnExPaymentsClick()
{
    if (!fmExPayments2)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
    fmExPayments2->ShowModal();
}
