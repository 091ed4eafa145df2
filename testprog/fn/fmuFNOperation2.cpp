/*
 * Turns the page's fields into driver properties and calls for a correction receipt. The amount
 * fields are created in one fixed order, and ReadSumms and Build both rely on that order by index.
 * The build handlers first read the page into local values, so bad input stops them before the
 * driver is touched; only then are properties written and the driver called. The driver object
 * holds the state between these steps: Build and SendBasisTags leave their values in it, and
 * ShowResult prints what it holds after a successful call.
 */
#include "testprog/fn/fmuFNOperation2.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untReport.h"
#include "testprog/frame/untUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// These two codes equal ttUnixTime and ttString of the tag page, since both pages fill the same
// TagType property.
constexpr int TagTypeDateTime = 6;
constexpr int TagTypeString = 7;
constexpr int BasisNumberTag = 1179;
constexpr int BasisDateTag = 1178;
constexpr int ResultWidth = 24;
// The lists are this many characters wide on the page.
constexpr int ListLength = 16;

// An amount of the page: its driver property's number, its label and field.
struct TSummField {
    // Picks the page column. The numbers jump from 12 to 17, so a number cannot serve as an index
    // into SummEdits.
    int Number;
    QString Caption;
    const char* Name;
};

} // namespace

TfmFNOperation2::TfmFNOperation2(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Чек коррекции (ФФД 1.05)"));

    // The inputs scroll up and down; the buttons and the memo stay in view below.
    auto* body = new vcl::TVerticalScrollBox(this);
    QWidget* data = body->Content();
    auto* grid = new QGridLayout(data);
    // Off the scroll bar.
    grid->setContentsMargins(0, 0, grid->spacing(), 0);
    // Column 0 takes the lists, the payments and the basis document; column 1 takes the tax sums
    // and their check box.
    vcl::TFieldColumns rows(grid, 2);

    cbCorrectionType = vcl::NewCombo(data, "cbCorrectionType",
                                     {.Items = {N_("0. Cамостоятельно "), N_("1. По предписанию")},
                                      .NarrowLength = ListLength});
    cbCorrectionType->setCurrentIndex(0);
    rows.Add(0, N_("Тип коррекции:"), cbCorrectionType);
    // CalculationSign maps the two positions to 1 and 3, so the order of these items is part of
    // the logic, not just of the display.
    cbCalculationSign = vcl::NewCombo(data, "cbCalculationSign",
                                      {.Items = {N_("1. Коррекция прихода"), N_("3. Коррекция расхода")},
                                       .NarrowLength = ListLength});
    cbCalculationSign->setCurrentIndex(0);
    rows.Add(0, N_("Признак расчета:"), cbCalculationSign);
    // TaxTypeOf derives the code from the position alone. Inserting or reordering an item changes
    // the code sent for the ones after it.
    cbTaxType = vcl::NewCombo(data, "cbTaxType",
                              {.Items = {N_("Общая"), N_("УСН доход"), N_("УСН доход - расход"), N_("ЕНВД"), N_("ЕСН"),
                                         N_("ПСН")},
                               .NarrowLength = ListLength});
    cbTaxType->setCurrentIndex(0);
    rows.Add(0, N_("Сист. налогообл.:"), cbTaxType);

    // The order must match Numbers in ReadSumms and the setters in Build, because the three lists
    // are joined by index. A new amount needs an entry at the same place in each of them.
    const TSummField summs[] = {
        {1, N_("Сумма расчета:"), "edtSumm1"},
        {2, N_("Сумма по чеку нал:"), "edtSumm2"},
        {3, N_("Сумма по чеку безналичн.:"), "edtSumm3"},
        {4, N_("Сумма по чеку предопл:"), "edtSumm4"},
        {5, N_("Сумма по чеку постопл.:"), "edtSumm5"},
        {6, N_("Сумма по чеку встречн. предост.:"), "edtSumm6"},
        {7, N_("Сумма НДС 20%:"), "edtSumm7"},
        {8, N_("Сумма НДС 10%:"), "edtSumm8"},
        {9, N_("Сумма расч. по ставке 0%:"), "edtSumm9"},
        {10, N_("Сумма расч. по чеку без НДС:"), "edtSumm10"},
        {11, N_("Сумма расч. по расч. ст.20/120:"), "edtSumm11"},
        {12, N_("Сумма расч. по расч. ст.10/110:"), "edtSumm12"},
        {17, N_("Сумма НДС 5%"), "edtSumm17"},
        {18, N_("Сумма НДС 7%"), "edtSumm18"},
        {19, N_("Сумма  рас. рпл расч. ст. 5/105"), "edtSumm19"},
        {20, N_("Сумма  рас. рпл расч. ст. 7/107"), "edtSumm20"},
    };
    // The payments under the lists, the tax sums beside them.
    for (const TSummField& summ : summs) {
        // Starting at 0 lets an untouched field be read as a zero amount instead of stopping the
        // action.
        SummEdits.push_back(vcl::NewEdit(data, summ.Name, {.Text = "0"}));
        rows.Add(summ.Number <= 6 ? 0 : 1, summ.Caption, SummEdits.back());
    }
    // The box does not disable the fields of Summ17 to Summ20: they are read and handed to the
    // driver in either state, and the box itself travels as a separate property.
    chbAddTaxesEnabled =
        vcl::NewCheck(data, "chbAddTaxesEnabled", N_("Передавать суммы НДС: 5%, 7%, 5/105, 7/107  "));
    rows.AddWide(1, chbAddTaxesEnabled);
    edtDocumentNumber = vcl::NewEdit(data, "edtDocumentNumber", {.Text = "0"});
    rows.Add(0, N_("Номер док-та основания:"), edtDocumentNumber);
    dtpDocumentDate = vcl::NewDate(data, "dtpDocumentDate", {.Today = true});
    rows.Add(0, N_("Дата док-та основания корр.:"), dtpDocumentDate);
    rows.Finish();

    using THandler = void (TfmFNOperation2::*)();
    // Each row carries a pointer to a member function, and the lambda passed last calls it on this
    // page.
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnBeginCorrectionReceipt", N_("Начать форм. чека коррекции (ФФД 1.05)"),
             &TfmFNOperation2::btnBeginCorrectionReceiptClick},
            {"btnBuildCorrectionReceipt2", N_("Сформировать чек коррекции v2 (ФФД 1.05)"),
             &TfmFNOperation2::btnBuildCorrectionReceipt2Click},
            {"btnBuildCorrectionReceiptWithBasis", N_("Сформировать чек коррекции с основанием (ФФД 1.05)"),
             &TfmFNOperation2::btnBuildCorrectionReceiptWithBasisClick},
            {"btnBuildCorrectionReceipt", N_("Сформировать чек коррекции v1 (устаревш.)"),
             &TfmFNOperation2::btnBuildCorrectionReceiptClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    Memo = vcl::NewReportMemo(this, "Memo");

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(buttons.Layout());
    bottom->addWidget(Memo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body);
    layout->addLayout(bottom, 1);
}

// Position 0 gives 1, position 3 gives 8 and position 5 gives 32. A list without a selection has
// index -1, which must be caught first because shifting by a negative count is undefined.
int TfmFNOperation2::TaxTypeOf(int ListIndex)
{
    return ListIndex < 0 ? 0 : 1 << ListIndex;
}

// Works on the page only and leaves the driver alone. Numbers needs one entry per field: the loop
// is bounded by SummEdits, so index 12 is read as Summ17 and index 15 as Summ20.
std::vector<TfmFNOperation2::TSumm> TfmFNOperation2::ReadSumms() const
{
    static constexpr int Numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20};
    std::vector<TSumm> summs;
    for (size_t i = 0; i < SummEdits.size(); ++i)
        summs.push_back(
            {Numbers[i], GetSumm(SummEdits[i]->text(), QStringLiteral("Summ%1").arg(Numbers[i]))});
    return summs;
}

int TfmFNOperation2::CalculationSign() const
{
    // A list without a selection (a stored state) must not send the previous sign.
    const int index = cbCalculationSign->currentIndex();
    // Without this test, index -1 would fall through to the last line and be sent as 3.
    if (index < 0)
        throw Exception(GetRes("Не выбран признак расчета").toStdString());
    return index == 0 ? 1 : 3;
}

// Both tags pass through the same TagNumber and TagType properties, so the first must be sent
// before the second is set. The type tells which value property goes with it: a string for the
// number, a date for the date. It is called between beginning the receipt and building it.
void TfmFNOperation2::SendBasisTags()
{
    TDriver& d = Driver();
    d.setTagNumber(BasisNumberTag);
    d.setTagType(TagTypeString);
    d.setTagValueStr(edtDocumentNumber->text());
    Check(d.FNSendTag());
    d.setTagNumber(BasisDateTag);
    d.setTagType(TagTypeDateTime);
    d.setTagValueDateTime(rtl::DateFromQt(dtpDocumentDate->date()));
    Check(d.FNSendTag());
}

// Expects Summs exactly as ReadSumms returns it: values are matched to setters by position and
// Number is not consulted, so the element at index 12 goes to setSumm17. All properties are set
// before the single driver call, which takes its input from them.
void TfmFNOperation2::Build(const std::vector<TSumm>& Summs, int Sign)
{
    TDriver& d = Driver();
    void (TDriver::*const setters[])(Currency) = {
        &TDriver::setSumm1,  &TDriver::setSumm2,  &TDriver::setSumm3,  &TDriver::setSumm4,
        &TDriver::setSumm5,  &TDriver::setSumm6,  &TDriver::setSumm7,  &TDriver::setSumm8,
        &TDriver::setSumm9,  &TDriver::setSumm10, &TDriver::setSumm11, &TDriver::setSumm12,
        &TDriver::setSumm17, &TDriver::setSumm18, &TDriver::setSumm19, &TDriver::setSumm20,
    };
    for (size_t i = 0; i < Summs.size(); ++i)
        (d.*setters[i])(Summs[i].Value);
    d.setAddTaxesEnabled(chbAddTaxesEnabled->isChecked());
    // The list position is itself the code, 0 or 1, unlike the calculation sign, which needs a
    // mapping.
    d.setCorrectionType(cbCorrectionType->currentIndex());
    d.setCalculationSign(Sign);
    d.setTaxType(TaxTypeOf(cbTaxType->currentIndex()));
    // Check comes before ShowResult, so a failed build lists no numbers in the memo.
    Check(d.FNBuildCorrectionReceipt2());
    ShowResult();
}

// Call it only straight after a successful build, while the driver still holds that receipt's
// numbers. It appends, and relies on the handler having cleared the memo.
void TfmFNOperation2::ShowResult()
{
    TDriver& d = Driver();
    Memo->appendPlainText(NamedLine(ResultWidth, GetRes("Номер чека"), QString::number(d.ReceiptNumber())));
    Memo->appendPlainText(NamedLine(ResultWidth, GetRes("Номер ФД"), QString::number(d.DocumentNumber())));
    // The cast prints the sign as an unsigned 32-bit number: a stored -1 appears as 4294967295.
    Memo->appendPlainText(NamedLine(ResultWidth, GetRes("Фискальный признак"),
                                    QString::number(static_cast<uint32_t>(d.FiscalSign()))));
}

// Takes nothing from the page. It performs only the first step of the sequence that
// btnBuildCorrectionReceiptWithBasisClick runs as a whole.
void TfmFNOperation2::btnBeginCorrectionReceiptClick()
{
    TPageAction action(this);
    Memo->clear();
    Check(Driver().FNBeginCorrectionReceipt());
}

// Does not begin a receipt itself. The sign is evaluated as an argument, before the body of Build
// runs, so a missing selection leaves the driver's properties unchanged.
void TfmFNOperation2::btnBuildCorrectionReceipt2Click()
{
    TPageAction action(this);
    Memo->clear();
    const std::vector<TSumm> summs = ReadSumms();
    Build(summs, CalculationSign());
}

void TfmFNOperation2::btnBuildCorrectionReceiptWithBasisClick()
{
    TPageAction action(this);
    Memo->clear();
    // Nothing is opened or sent before every input has been read.
    const std::vector<TSumm> summs = ReadSumms();
    // Kept in a local because calling CalculationSign later, in the call to Build, could raise
    // after the receipt had been begun and its tags sent.
    const int sign = CalculationSign();
    Check(Driver().FNBeginCorrectionReceipt());
    SendBasisTags();
    Build(summs, sign);
}

// Uses only the first amount and the sign; the other fields are not parsed, so their text cannot
// stop it. Here the sign goes into CheckType, where Build uses CalculationSign, and no separate
// begin call is made.
void TfmFNOperation2::btnBuildCorrectionReceiptClick()
{
    TPageAction action(this);
    Memo->clear();
    const Currency summ = GetSumm(SummEdits.front()->text(), QStringLiteral("Summ1"));
    const int sign = CalculationSign();
    TDriver& d = Driver();
    d.setSumm1(summ);
    d.setCheckType(sign);
    Check(d.FNBuildCorrectionReceipt());
    ShowResult();
}
