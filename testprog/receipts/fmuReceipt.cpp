#include "testprog/receipts/fmuReceipt.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/fmuExPayments2.h"
#include "testprog/frame/untUtil.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>
#include <utility>

namespace {

// The spacing between the fields and the buttons.
constexpr int ButtonGap = 7;
// The model parameter that tells how the model names its cancel operations.
constexpr int CancelKindParam = 31;
constexpr int CancelKindCorrection = 3;

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* NewEdit(const char* name, const QString& text)
{
    return Named(new QLineEdit(text), name);
}

QSpinBox* NewSpin(const char* name, int value, int maximum)
{
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(0, maximum);
    spin->setValue(value);
    return spin;
}

QComboBox* NewCombo(const char* name, std::initializer_list<QString> items = {})
{
    auto* combo = Named(new QComboBox, name);
    // Narrow on the page; the list opens as wide as its items.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(7);
    for (const QString& item : items)
        combo->addItem(item);
    return combo;
}

QComboBox* NewTaxCombo(const char* name)
{
    return NewCombo(name, {N_("нет"), N_("1 группа"), N_("2 группа"), N_("3 группа"), N_("4 группа"),
                           N_("5 группа"), N_("6 группа")});
}

void AddRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
}

// Items with the code the driver receives.
void FillCodes(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items)
{
    combo->clear();
    for (const auto& [text, code] : items)
        combo->addItem(text, code);
}

int SelectedCode(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

// The drop-down list is as wide as its widest item and a margin.
void FitDropDown(QComboBox* combo)
{
    int widest = 0;
    const QFontMetrics metrics = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(widest + 10);
}

} // namespace

TfmReceipt::TfmReceipt(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Регистрация (устаревш.)"));

    edtQuantity = NewEdit("edtQuantity", QStringLiteral("1"));
    edtPrice = NewEdit("edtPrice", QStringLiteral("100"));
    edtName = NewEdit("edtName", N_("Булка"));
    seDepartment = NewSpin("seDepartment", 1, 255);
    cbTax1 = NewTaxCombo("cbTax1");
    cbTax2 = NewTaxCombo("cbTax2");
    cbTax3 = NewTaxCombo("cbTax3");
    cbTax4 = NewTaxCombo("cbTax4");
    cbUseWareCode = Named(new QCheckBox(N_("Исп. код товара")), "cbUseWareCode");
    edtWareCode = NewEdit("edtWareCode", QStringLiteral("1"));

    edtSumm1 = NewEdit("edtSumm1", QStringLiteral("0"));
    edtSumm2 = NewEdit("edtSumm2", QStringLiteral("0"));
    edtSumm3 = NewEdit("edtSumm3", QStringLiteral("0"));
    edtSumm4 = NewEdit("edtSumm4", QStringLiteral("0"));
    edtDiscountOnCheck = NewEdit("edtDiscountOnCheck", QStringLiteral("0"));
    edtDiscountValue = NewEdit("edtDiscountValue", QStringLiteral("0"));
    edtChargeValue = NewEdit("edtChargeValue", QStringLiteral("0"));
    edtStringForPrint = NewEdit("edtStringForPrint", N_("Строка для печати"));

    edtCheckSubTotal = NewEdit("edtCheckSubTotal", QString());
    edtChange = NewEdit("edtChange", QString());
    edtKPKStr = NewEdit("edtKPKStr", QString());
    edtKPKStr->setReadOnly(true);

    cbCheckType = NewCombo("cbCheckType");
    cbOperationType = NewCombo("cbOperationType");
    seExciseCode = NewSpin("seExciseCode", 1, 65535);
    edtBarcode = NewEdit("edtBarcode", QStringLiteral("0"));
    cbNumber = NewCombo("cbNumber", {N_("без номера"), N_("№ ТРК"), N_("№ счета")});
    seNumber = NewSpin("seNumber", 1, 999999);

    auto* fields = new QGridLayout;
    int row = 0;
    AddRow(fields, row++, 0, N_("Кол-во:"), edtQuantity);
    AddRow(fields, row++, 0, N_("Цена:"), edtPrice);
    AddRow(fields, row++, 0, N_("Название:"), edtName);
    AddRow(fields, row++, 0, N_("Отдел:"), seDepartment);
    AddRow(fields, row++, 0, N_("Налог1:"), cbTax1);
    AddRow(fields, row++, 0, N_("Налог2:"), cbTax2);
    AddRow(fields, row++, 0, N_("Налог3:"), cbTax3);
    AddRow(fields, row++, 0, N_("Налог4:"), cbTax4);
    fields->addWidget(cbUseWareCode, row++, 0, 1, 2);
    AddRow(fields, row++, 0, N_("Код товара:"), edtWareCode);
    AddRow(fields, row++, 0, N_("Тип:"), cbCheckType);
    AddRow(fields, row++, 0, N_("Исп. номер:"), cbNumber);
    AddRow(fields, row++, 0, N_("Номер:"), seNumber);

    row = 0;
    AddRow(fields, row++, 2, N_("Сумма1:"), edtSumm1);
    AddRow(fields, row++, 2, N_("Сумма2:"), edtSumm2);
    AddRow(fields, row++, 2, N_("Сумма3:"), edtSumm3);
    AddRow(fields, row++, 2, N_("Сумма4:"), edtSumm4);
    AddRow(fields, row++, 2, N_("Скидка на чек,%"), edtDiscountOnCheck);
    AddRow(fields, row++, 2, N_("Абс. скидка (Бел.):"), edtDiscountValue);
    AddRow(fields, row++, 2, N_("Абс. надбавка (Бел.):"), edtChargeValue);
    AddRow(fields, row++, 2, N_("Подытог:"), edtCheckSubTotal);
    AddRow(fields, row++, 2, N_("Сдача"), edtChange);
    AddRow(fields, row++, 2, N_("КПК:"), edtKPKStr);
    AddRow(fields, row++, 2, N_("Операция:"), cbOperationType);
    AddRow(fields, row++, 2, N_("Акциз:"), seExciseCode);
    AddRow(fields, row++, 2, N_("Штрихкод:"), edtBarcode);
    auto* stringLabel = new QLabel(N_("Строка:"));
    stringLabel->setBuddy(edtStringForPrint);
    fields->addWidget(stringLabel, row, 0);
    fields->addWidget(edtStringForPrint, row, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setRowStretch(row + 1, 1);

    const auto button = [](const QString& caption, const char* name) {
        return Named(new QPushButton(caption), name);
    };
    btnSale = button(N_("Продажа"), "btnSale");
    btnBuy = button(N_("Покупка"), "btnBuy");
    btnReturnSale = button(N_("Возврат продажи"), "btnReturnSale");
    btnReturnBuy = button(N_("Возврат покупки"), "btnReturnBuy");
    btnStorno = button(N_("Сторно"), "btnStorno");
    btnSaleEx = button(N_("Продажа (Точно)"), "btnSaleEx");
    btnCharge = button(N_("Надбавка"), "btnCharge");
    btnStornoCharge = button(N_("Сторно надбавки"), "btnStornoCharge");
    btnDiscount = button(N_("Скидка"), "btnDiscount");
    btnStornoDiscount = button(N_("Сторно скидки"), "btnStornoDiscount");
    btnCheckSubTotal = button(N_("Подытог чека"), "btnCheckSubTotal");
    btnCashIncome = button(N_("Внесение"), "btnCashIncome");
    btnCashOutcome = button(N_("Выплата"), "btnCashOutcome");
    btnOpenCheck = button(N_("Открыть чек"), "btnOpenCheck");
    btnCloseCheck = button(N_("Закрыть чек"), "btnCloseCheck");
    btnCloseCheckWithKPK = button(N_("Закр. чека c КПК"), "btnCloseCheckWithKPK");
    btnCloseCheckEx = button(N_("Закрыть чек расш."), "btnCloseCheckEx");
    btnCloseCheckBel = button(N_("Закрыть чек Бел."), "btnCloseCheckBel");
    btnExPayments = button(N_("Сумма5 – Сумма16..."), "btnExPayments");
    btnCancelCheck = button(N_("Аннулировать"), "btnCancelCheck");
    btnSysAdminCancelCheck = button(N_("Адм. отмена чека"), "btnSysAdminCancelCheck");
    btnRepeatDocument = button(N_("Печать копии чека"), "btnRepeatDocument");
    btnContinuePrint = button(N_("Продолжить печать"), "btnContinuePrint");
    btnBeep = button(N_("Гудок"), "btnBeep");
    btnExcisableOperation = button(N_("Подакцизн. операция"), "btnExcisableOperation");

    QPushButton* const order[] = {
        btnSale, btnBuy, btnReturnSale, btnReturnBuy, btnStorno, btnSaleEx, btnCharge, btnStornoCharge,
        btnDiscount, btnStornoDiscount, btnCheckSubTotal, btnCashIncome, btnCashOutcome,
        btnOpenCheck, btnCloseCheck, btnCloseCheckWithKPK, btnCloseCheckEx, btnCloseCheckBel, btnExPayments,
        btnCancelCheck, btnSysAdminCancelCheck, btnRepeatDocument, btnContinuePrint, btnBeep,
        btnExcisableOperation,
    };
    auto* buttons = new QGridLayout;
    constexpr int ButtonRows = 13;
    for (int i = 0; i < int(std::size(order)); ++i)
        buttons->addWidget(order[i], i % ButtonRows, i / ButtonRows);
    buttons->setRowStretch(ButtonRows, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(ButtonGap);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons, 0);

    const auto item = [this](QPushButton* b, int (TDriver::*method)()) {
        vcl::Connect(b, &QPushButton::clicked, this, [this, method] { ItemOperation([method] { return (Driver().*method)(); }); });
    };
    item(btnSale, &TDriver::Sale);
    item(btnBuy, &TDriver::Buy);
    item(btnReturnSale, &TDriver::ReturnSale);
    item(btnReturnBuy, &TDriver::ReturnBuy);
    item(btnStorno, &TDriver::Storno);
    item(btnSaleEx, &TDriver::SaleEx);
    item(btnCharge, &TDriver::Charge);
    item(btnStornoCharge, &TDriver::StornoCharge);
    item(btnDiscount, &TDriver::Discount);
    item(btnStornoDiscount, &TDriver::StornoDiscount);
    vcl::Connect(btnCheckSubTotal, &QPushButton::clicked, this, &TfmReceipt::btnCheckSubTotalClick);
    vcl::Connect(btnCashIncome, &QPushButton::clicked, this, &TfmReceipt::btnCashIncomeClick);
    vcl::Connect(btnCashOutcome, &QPushButton::clicked, this, &TfmReceipt::btnCashOutcomeClick);
    vcl::Connect(btnOpenCheck, &QPushButton::clicked, this, &TfmReceipt::btnOpenCheckClick);
    vcl::Connect(btnCloseCheck, &QPushButton::clicked, this, &TfmReceipt::btnCloseCheckClick);
    vcl::Connect(btnCloseCheckWithKPK, &QPushButton::clicked, this, &TfmReceipt::btnCloseCheckWithKPKClick);
    vcl::Connect(btnCloseCheckEx, &QPushButton::clicked, this, &TfmReceipt::btnCloseCheckExClick);
    vcl::Connect(btnCloseCheckBel, &QPushButton::clicked, this, &TfmReceipt::btnCloseCheckBelClick);
    vcl::Connect(btnCancelCheck, &QPushButton::clicked, this, &TfmReceipt::btnCancelCheckClick);
    vcl::Connect(btnSysAdminCancelCheck, &QPushButton::clicked, this, &TfmReceipt::btnSysAdminCancelCheckClick);
    vcl::Connect(btnRepeatDocument, &QPushButton::clicked, this, &TfmReceipt::btnRepeatDocumentClick);
    vcl::Connect(btnContinuePrint, &QPushButton::clicked, this, &TfmReceipt::btnContinuePrintClick);
    vcl::Connect(btnBeep, &QPushButton::clicked, this, &TfmReceipt::btnBeepClick);
    vcl::Connect(btnExcisableOperation, &QPushButton::clicked, this, &TfmReceipt::btnExcisableOperationClick);
    vcl::Connect(btnExPayments, &QPushButton::clicked, this, &TfmReceipt::btnExPaymentsClick);
    // The rule follows every change, a restored selection too.
    vcl::Connect(cbNumber, &QComboBox::currentIndexChanged, this, &TfmReceipt::UpdateNumber);
}

void TfmReceipt::FormCreate()
{
    FillCodes(cbCheckType, {{GetRes("Продажа"), 0},
                            {GetRes("Покупка"), 1},
                            {GetRes("Возврат продажи"), 2},
                            {GetRes("Возврат покупки"), 3}});
    FillCodes(cbOperationType, {{GetRes("Продажа"), 0},
                                {GetRes("Покупка"), 1},
                                {GetRes("Возврат продажи"), 2},
                                {GetRes("Возврат покупки"), 3},
                                {GetRes("Сторно продажи"), 16},
                                {GetRes("Сторно покупки"), 17},
                                {GetRes("Сторно возврата продажи"), 18},
                                {GetRes("Сторно возврата покупки"), 19}});
    cbCheckType->setCurrentIndex(0);
    cbOperationType->setCurrentIndex(0);
    FitDropDown(cbCheckType);
    FitDropDown(cbOperationType);
    cbNumber->setCurrentIndex(0);
    UpdateNumber();
}

void TfmReceipt::UpdateNumber()
{
    const bool numbered = cbNumber->currentIndex() > 0;
    seNumber->setEnabled(numbered);
    QPalette palette = seNumber->palette();
    palette.setColor(QPalette::Base, palette.color(numbered ? QPalette::Base : QPalette::Button));
    seNumber->setPalette(numbered ? QPalette() : palette);
}

void TfmReceipt::UpdatePage()
{
    if (!DriverExists())
        return;
    TDriver& driver = Driver();
    if (driver.ModelIndex() == 0)
        return;
    const TDriver::TSessionLock lock = driver.SessionLock();
    driver.setModelParamNumber(CancelKindParam);
    if (driver.ReadModelParamValue() != 0)
        return;
    const bool correction = TryStrToInt(driver.ModelParamValue().ToString()) == CancelKindCorrection;
    btnStorno->setText(correction ? GetRes("Коррекция") : GetRes("Сторно"));
    btnStornoCharge->setText(correction ? GetRes("Коррекция надбавки") : GetRes("Сторно надбавки"));
    btnStornoDiscount->setText(correction ? GetRes("Коррекция скидки") : GetRes("Сторно скидки"));
    btnCancelCheck->setText(correction ? GetRes("Отменить чек") : GetRes("Аннулировать"));
}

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
    driver.setStringForPrinting(edtName->text());
}

void TfmReceipt::ItemOperation(const std::function<int()>& Method)
{
    TPageAction action(this);
    SetParams();
    Method();
}

void TfmReceipt::SetTaxes()
{
    TDriver& driver = Driver();
    driver.setTax1(cbTax1->currentIndex());
    driver.setTax2(cbTax2->currentIndex());
    driver.setTax3(cbTax3->currentIndex());
    driver.setTax4(cbTax4->currentIndex());
}

void TfmReceipt::SetCloseSumms()
{
    TDriver& driver = Driver();
    driver.setSumm1(GetSumm(edtSumm1->text(), QStringLiteral("Summ1")));
    driver.setSumm2(GetSumm(edtSumm2->text(), QStringLiteral("Summ2")));
    driver.setSumm3(GetSumm(edtSumm3->text(), QStringLiteral("Summ3")));
    driver.setSumm4(GetSumm(edtSumm4->text(), QStringLiteral("Summ4")));
    driver.setDiscountOnCheck(StrToFloat(edtDiscountOnCheck->text()));
}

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
    if (driver.CheckSubTotal() == 0)
        edtCheckSubTotal->setText(driver.AmountToStr(driver.Summ1()));
    else
        edtCheckSubTotal->clear();
}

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
    Driver().setCheckType(SelectedCode(cbCheckType));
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
    if (!fmExPayments2)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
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
    driver.setDiscountValue(GetSumm(edtDiscountValue->text(), QStringLiteral("DiscountValue")));
    driver.setChargeValue(GetSumm(edtChargeValue->text(), QStringLiteral("ChargeValue")));
    ShowCloseResult(driver.CloseCheckBel());
}

void TfmReceipt::btnCancelCheckClick()
{
    TPageAction action(this);
    Driver().CancelCheck();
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

void TfmReceipt::btnExcisableOperationClick()
{
    TPageAction action(this);
    CheckIntStr(edtPrice->text(), GetRes("Цена"));
    TDriver& driver = Driver();
    driver.setOperationType(SelectedCode(cbOperationType));
    driver.setExciseCode(seExciseCode->value());
    driver.setDepartment(seDepartment->value());
    driver.setPrice(GetSumm(edtPrice->text(), QStringLiteral("Price")));
    SetTaxes();
    driver.setStringForPrinting(edtStringForPrint->text());
    driver.setBarCode(edtBarcode->text());
    driver.ExcisableOperation();
}

void TfmReceipt::btnExPaymentsClick()
{
    if (!fmExPayments2)
        throw EInvalidOperation("The additional payment-type dialog does not exist");
    fmExPayments2->ShowModal();
}
