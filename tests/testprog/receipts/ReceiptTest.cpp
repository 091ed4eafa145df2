/*
 * Drives the receipt page against a scripted driver and compares the transcript of property puts
 * and method calls with the expected lines, order included. Inputs are typed into the page's
 * controls, a button is clicked, and the test then reads the transcript, the start and stop
 * notices, the raised errors and the texts the page shows. Results and properties the driver
 * should give back are scripted before the click. The additional sums take a longer path: the
 * modal dialog keeps them after OK, and the extended close sends them later.
 */
#include "testprog/receipts/fmuExPayments2.h"
#include "testprog/receipts/fmuReceipt.h"

#include "tests/support/PageFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Adds to the common page fixture what the receipt page needs besides itself: the dialog of
// additional sums and the C locale for amounts.
class ReceiptTest : public PageTest<TfmReceipt> {
protected:
    void SetUp() override
    {
        PageTest<TfmReceipt>::SetUp();
        // Amounts show the user's decimal point.
        QLocale::setDefault(QLocale::c());
        // The dialog is a global that the page opens on btnExPayments and reads at the extended
        // close, so each test gets a fresh one, with no sums carried over from the test before.
        fmExPayments2 = vcl::CreateForm<TfmExPayments2>();
    }
    void TearDown() override
    {
        // Deleted by hand, since the base fixture knows nothing of this dialog; it goes before the
        // base tears down the rest.
        delete fmExPayments2;
        PageTest<TfmReceipt>::TearDown();
    }

    // Inputs that differ from the design values, so a mix-up shows.
    void TypeInputs()
    {
        // Decimal commas are typed on purpose: the transcript must show them as points, 2,5
        // becoming Quantity=2.5 and 12,34 becoming Price=12.34.
        SetText("edtQuantity", "2,5");
        SetText("edtPrice", "12,34");
        SetText("edtName", "Хлеб");
        SetValue("seDepartment", 3);
        Select("cbTax1", 1);
        Select("cbTax2", 2);
        // cbTax3 is skipped and keeps its design value, which is why the expected lines hold
        // Tax3=0 between the typed values 2 and 6.
        Select("cbTax4", 6);
        SetChecked("cbUseWareCode", true);
        SetText("edtWareCode", "77");
        // The space groups thousands and must be dropped on parsing: the driver is expected to get
        // Summ1=1000.
        SetText("edtSumm1", "1 000");
        SetText("edtSumm2", "2");
        SetText("edtSumm3", "3,5");
        SetText("edtSumm4", "4");
        SetText("edtDiscountOnCheck", "1,5");
        SetText("edtDiscountValue", "7");
        SetText("edtChargeValue", "8");
        SetText("edtStringForPrint", "Итог");
        Select("cbCheckType", "Возврат продажи");
        // This entry is the sixth in its list but carries the code 17, so the test tells an item's
        // code from its position.
        Select("cbOperationType", "Сторно покупки");
        SetValue("seExciseCode", 9);
        SetText("edtBarcode", "4600000000000");
    }

    // The dialog as the user leaves it: types the texts of its edits, then
    // presses OK or closes the window.
    void AnswerExPayments(std::vector<std::pair<QString, QString>> texts, bool ok)
    {
        // The lambda keeps copies of texts and ok, as it runs later, inside the click below. It
        // has to be registered before that click, which opens the dialog and waits for its result.
        Dialogs().AnswerModal([texts, ok](QWidget& window) {
            auto& form = static_cast<TfmExPayments2&>(window);
            for (const auto& [name, text] : texts)
                form.findChild<QLineEdit*>(name)->setText(text);
            // Returns without touching btnOk, so the typed texts are in the edits but were never
            // confirmed.
            if (!ok)
                return int(vcl::mrCancel);
            form.btnOk->click();
            return form.GetModalResult();
        });
        Click("btnExPayments");
    }
};

// Concatenates the parts in the order given. Transcripts are compared as whole lists, so the order
// of the parts is part of the expectation.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the ten item buttons, from btnSale to btnStornoDiscount, send before their own call.
// Connect comes after the ware code and before the string for printing, which here takes the text
// of edtName; the closing buttons send edtStringForPrint through the same property.
const Lines kItem = {
    "put Summ1=1000", "put Price=12.34", "put Quantity=2.5", "put Department=3", "put Tax1=1", "put Tax2=2",
    "put Tax3=0",     "put Tax4=6",      "put UseWareCode=true", "put WareCode=77", "call Connect -> 0",
    "put StringForPrinting=Хлеб",
};
// The start common to the four closing buttons. btnCloseCheckBel goes on with discount and charge
// values, the other three with the taxes.
const Lines kCloseSumms = {"put Summ1=1000", "put Summ2=2", "put Summ3=3.5", "put Summ4=4",
                           "put DiscountOnCheck=1.5"};
const Lines kTaxes = {"put Tax1=1", "put Tax2=2", "put Tax3=0", "put Tax4=6"};
// Zeros because the table test never opens the dialog; only btnCloseCheckEx sends these twelve,
// between the common sums and the taxes.
const Lines kExSumms = {"put Summ5=0",  "put Summ6=0",  "put Summ7=0",  "put Summ8=0",
                        "put Summ9=0",  "put Summ10=0", "put Summ11=0", "put Summ12=0",
                        "put Summ13=0", "put Summ14=0", "put Summ15=0", "put Summ16=0"};

// One row a button: the full list of puts and calls expected from a single click, with every call
// succeeding. A new button on the page needs a row here, or the count at the end fails. The two
// cancel buttons differ from the rest in putting a property after their call, to reset
// OperationBlockFirstString.
TEST_F(ReceiptTest, EveryButtonSendsItsPropertiesAndCallsItsMethod)
{
    const std::vector<std::pair<QString, Lines>> table = {
        {"btnSale", Join({kItem, {"call Sale -> 0"}})},
        {"btnBuy", Join({kItem, {"call Buy -> 0"}})},
        {"btnReturnSale", Join({kItem, {"call ReturnSale -> 0"}})},
        {"btnReturnBuy", Join({kItem, {"call ReturnBuy -> 0"}})},
        {"btnStorno", Join({kItem, {"call Storno -> 0"}})},
        {"btnSaleEx", Join({kItem, {"call SaleEx -> 0"}})},
        {"btnCharge", Join({kItem, {"call Charge -> 0"}})},
        {"btnStornoCharge", Join({kItem, {"call StornoCharge -> 0"}})},
        {"btnDiscount", Join({kItem, {"call Discount -> 0"}})},
        {"btnStornoDiscount", Join({kItem, {"call StornoDiscount -> 0"}})},
        {"btnCheckSubTotal", {"call CheckSubTotal -> 0"}},
        {"btnCashIncome", {"put Summ1=1000", "call CashIncome -> 0"}},
        {"btnCashOutcome", {"put Summ1=1000", "call CashOutcome -> 0"}},
        {"btnOpenCheck", {"put CheckType=2", "call OpenCheck -> 0"}},
        {"btnCloseCheck", Join({kCloseSumms, kTaxes, {"put StringForPrinting=Итог", "call CloseCheck -> 0"}})},
        {"btnCloseCheckWithKPK",
         Join({kCloseSumms, kTaxes, {"put StringForPrinting=Итог", "call CloseCheckWithKPK -> 0"}})},
        {"btnCloseCheckEx",
         Join({kCloseSumms, kExSumms, kTaxes, {"put StringForPrinting=Итог", "call CloseCheckEx -> 0"}})},
        {"btnCloseCheckBel",
         Join({kCloseSumms, {"put DiscountValue=7", "put ChargeValue=8", "call CloseCheckBel -> 0"}})},
        {"btnCancelCheck", {"call CancelCheck -> 0", "put OperationBlockFirstString=0"}},
        {"btnSysAdminCancelCheck", {"call SysAdminCancelCheck -> 0", "put OperationBlockFirstString=0"}},
        {"btnRepeatDocument", {"call RepeatDocument -> 0"}},
        {"btnContinuePrint", {"call ContinuePrint -> 0"}},
        {"btnBeep", {"call Beep -> 0"}},
        {"btnExcisableOperation",
         Join({{"put OperationType=17", "put ExciseCode=9", "put Department=3", "put Price=12.34"}, kTaxes,
               {"put StringForPrinting=Итог", "put BarCode=4600000000000", "call ExcisableOperation -> 0"}})},
    };
    TypeInputs();
    for (const auto& [button, expected] : table) {
        SCOPED_TRACE(button.toStdString());
        // Without this the transcript would still hold the lines of the rows before.
        Recorder().Clear();
        Click(button);
        EXPECT_EQ(Transcript(), expected);
        // The button must be usable again once its action is over.
        EXPECT_TRUE(Control<QPushButton>(button)->isEnabled());
    }
    // A start and a stop for each row: 24 rows give 48 notices.
    EXPECT_EQ(Notices().size(), 2 * qsizetype(table.size()));
    EXPECT_TRUE(Errors().isEmpty());
    // The 24 buttons of the table and btnExPayments, which is no driver action and has its own
    // tests.
    EXPECT_EQ(PageWidget()->findChildren<QPushButton*>().size(), 25);
}

// A result code other than 0 is left to the status display: no error is raised, and the stop
// notice still follows the start.
TEST_F(ReceiptTest, DriverErrorsEndQuietly)
{
    Script().Results("Sale", {115});
    Click("btnSale");
    EXPECT_EQ(Transcript().back(), "call Sale -> 115");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(ReceiptTest, CloseShowsTheChangeAndANonZeroCloseClearsIt)
{
    // With PointPosition true the amounts show two decimals, so 12.5 reads 12.50.
    Script().Set("PointPosition", true);
    for (const char* close : {"CloseCheck", "CloseCheckWithKPK", "CloseCheckEx", "CloseCheckBel"}) {
        SCOPED_TRACE(close);
        // The handler stands for a successful close: it fills the properties the page reads
        // afterwards, then returns 0.
        Script().OnCall(close, [](ScriptedDriver& d) {
            d.Set("Change", Currency::FromDouble(12.5));
            d.Set("KPKStr", "00004128 #123456");
            return 0;
        });
        const QString button = QStringLiteral("btn%1").arg(close);
        Click(button);
        EXPECT_EQ(Text("edtChange"), "12.50");
        // Change is not reset here, so an empty field afterwards means that the page cleared it
        // rather than that it read an empty value.
        Script().Results(close, {69});
        Click(button);
        EXPECT_EQ(Text("edtChange"), "");
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReceiptTest, KPKShownOnSuccessAndClearedOnFailure)
{
    Script().OnCall("CloseCheckWithKPK", [](ScriptedDriver& d) {
        d.Set("Change", Currency::FromDouble(3));
        d.Set("KPKStr", "00004128 #123456");
        return 0;
    });
    Click("btnCloseCheckWithKPK");
    EXPECT_EQ(Text("edtKPKStr"), "00004128 #123456");
    // A negative result counts as a failure just like a positive one, and both the KPK and the
    // change are cleared.
    Script().Results("CloseCheckWithKPK", {-1});
    Click("btnCloseCheckWithKPK");
    EXPECT_EQ(Text("edtKPKStr"), "");
    EXPECT_EQ(Text("edtChange"), "");
}

TEST_F(ReceiptTest, SubtotalShownOnSuccessAndClearedOnFailure)
{
    // With PointPosition false the kopecks are cut off, not rounded: 140.75 shows as 140.
    Script().Set("PointPosition", false);
    Script().OnCall("CheckSubTotal", [](ScriptedDriver& d) {
        d.Set("Summ1", Currency::FromDouble(140.75));
        return 0;
    });
    Click("btnCheckSubTotal");
    EXPECT_EQ(Text("edtCheckSubTotal"), "140");
    Script().Results("CheckSubTotal", {115});
    Click("btnCheckSubTotal");
    EXPECT_EQ(Text("edtCheckSubTotal"), "");
}

// A bad field must stop the action before any driver method runs. Two forms of message are told
// apart: text that is no number names the property after a line break, while an overlong text
// names the field by its Russian caption on the same line.
TEST_F(ReceiptTest, InvalidInputRaisesTheFieldMessageBeforeAnyCall)
{
    struct Case {
        const char* Field;
        QString Text;
        const char* Button;
        QString Message;
    };
    // Digits only, so it is the length of the text and not its characters that gets it refused.
    const QString longText(1025, u'1');
    const std::vector<Case> cases = {
        {"edtSumm3", "abc", "btnCloseCheckWithKPK", "Некорректное значение в поле\r\n\"Summ3\""},
        {"edtSumm1", "1.2.3", "btnSale", "Некорректное значение в поле\r\n\"Summ1\""},
        {"edtPrice", "", "btnBuy", "Некорректное значение в поле\r\n\"Price\""},
        {"edtQuantity", longText, "btnSale", "Некорректное значение в поле \"Количество\""},
        {"edtSumm2", longText, "btnCloseCheckEx", "Некорректное значение в поле \"Сумма 2\""},
        {"edtDiscountValue", "x", "btnCloseCheckBel", "Некорректное значение в поле\r\n\"DiscountValue\""},
        {"edtPrice", "-", "btnExcisableOperation", "Некорректное значение в поле\r\n\"Price\""},
        {"edtSumm1", longText, "btnCashIncome", "Некорректное значение в поле \"Сумма 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        // Put back at the end of the round; otherwise the next row could fail on this field
        // instead of its own.
        const QString old = Text(c.Field);
        SetText(c.Field, c.Text);
        Recorder().Clear();
        const qsizetype before = Errors().size();
        Click(c.Button);
        // Fatal on purpose: with no new message the next line would read an old one, or the end of
        // an empty list.
        ASSERT_EQ(Errors().size(), before + 1);
        EXPECT_EQ(Errors().back(), c.Message);
        // Puts are allowed, since fields sent before the bad one may already have reached the
        // driver. A match at position 0 marks a line as a call.
        for (const std::string& line : Transcript())
            EXPECT_EQ(line.rfind("call ", 0), std::string::npos) << line;
        EXPECT_TRUE(Control<QPushButton>(c.Button)->isEnabled());
        SetText(c.Field, old);
    }
}

// The quantity's conversion error has its own wording, so only the count of errors is checked, and
// that no sale was made.
TEST_F(ReceiptTest, QuantityThatIsNoNumberIsAConversionError)
{
    SetText("edtQuantity", "два");
    Click("btnSale");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Script().Calls("Sale"), 0);
}

TEST_F(ReceiptTest, ExtendedClosePassesTheDialogsSums)
{
    // Narrows the transcript to four of the sums: three that get a value, and Summ15, which must
    // stay 0.
    const TranscriptFilter sums{false, true, false, {"Summ5", "Summ9", "Summ15", "Summ16"}};
    // The edit named edtSumm17 feeds the property Summ16, so 16,5 typed there comes out as
    // Summ16=16.5.
    AnswerExPayments({{"edtSumm5", "5"}, {"edtSumm9", "9,99"}, {"edtSumm17", "16,5"}}, true);
    EXPECT_EQ(Dialogs().Transcript, QStringList({"modal fmExPayments2 -> 1"}));
    // OK only stores the sums in the dialog; the driver sees nothing until the extended close.
    EXPECT_EQ(Transcript(), Lines{});
    Click("btnCloseCheckEx");
    EXPECT_EQ(Transcript(sums), (Lines{"put Summ5=5", "put Summ9=9.99", "put Summ15=0", "put Summ16=16.5"}));

    // Typing and closing the window keeps the sums of the last OK.
    Recorder().Clear();
    AnswerExPayments({{"edtSumm5", "500"}, {"edtSumm17", "1"}}, false);
    Click("btnCloseCheckEx");
    EXPECT_EQ(Transcript(sums), (Lines{"put Summ5=5", "put Summ9=9.99", "put Summ15=0", "put Summ16=16.5"}));
    EXPECT_TRUE(Errors().isEmpty());
}

// Opening and leaving the dialog sends no start or stop notice, so the status display keeps the
// result of the last real action.
TEST_F(ReceiptTest, DialogButtonIsNoDriverAction)
{
    AnswerExPayments({}, false);
    EXPECT_TRUE(Notices().isEmpty());
    EXPECT_EQ(Transcript(), Lines{});
}

// The value 3 of the model parameter swaps four captions and other values give the usual ones. The
// test walks through no driver, value 3, a failed read, value 1 and model 0, in that order,
// because each step starts from the captions the step before left.
TEST_F(ReceiptTest, ModelParameter31RenamesFourButtons)
{
    // Captured by reference, so assigning to it later changes what the same handler answers.
    int value = 3;
    Script().Set("ModelIndex", 6);
    Script().OnCall("ReadModelParamValue", [&value](ScriptedDriver& d) {
        d.Set("ModelParamValue", int32_t{value});
        return 0;
    });
    // Showing the page makes no driver object.
    Page().UpdatePage();
    EXPECT_FALSE(DriverExists());
    // Makes the driver object; from here on UpdatePage has something to ask.
    Driver();
    Page().UpdatePage();
    EXPECT_EQ(Script().Int("ModelParamNumber"), 31);
    EXPECT_EQ(Text("btnStorno"), "Коррекция");
    EXPECT_EQ(Text("btnStornoCharge"), "Коррекция надбавки");
    EXPECT_EQ(Text("btnStornoDiscount"), "Коррекция скидки");
    EXPECT_EQ(Text("btnCancelCheck"), "Отменить чек");
    for (const char* button : {"btnStorno", "btnStornoCharge", "btnStornoDiscount", "btnCancelCheck"})
        Click(button);
    // Only the captions change: the four clicks still add up to four calls of the same methods.
    EXPECT_EQ(Script().Calls("Storno") + Script().Calls("StornoCharge") + Script().Calls("StornoDiscount") +
                  Script().Calls("CancelCheck"),
              4);

    // A failed read leaves the captions; another value restores them.
    Script().Results("ReadModelParamValue", {-1});
    Page().UpdatePage();
    EXPECT_EQ(Text("btnStorno"), "Коррекция");
    // The single -1 scripted above is used up, so the next read goes to the handler again and gets
    // this value.
    value = 1;
    Page().UpdatePage();
    EXPECT_EQ(Text("btnStorno"), "Сторно");
    EXPECT_EQ(Text("btnStornoCharge"), "Сторно надбавки");
    EXPECT_EQ(Text("btnStornoDiscount"), "Сторно скидки");
    EXPECT_EQ(Text("btnCancelCheck"), "Аннулировать");

    // Model 0 is not asked.
    Script().Set("ModelIndex", 0);
    // Compared as a difference, since the earlier updates have already counted reads.
    const int reads = Script().Calls("ReadModelParamValue");
    Page().UpdatePage();
    EXPECT_EQ(Script().Calls("ReadModelParamValue"), reads);
    EXPECT_TRUE(Errors().isEmpty());
}

// The number field is enabled for any choice but the first, which means no number. Switching it is
// purely a matter of the page, so the driver transcript stays empty.
TEST_F(ReceiptTest, NumberRule)
{
    auto* number = Control<QSpinBox>("seNumber");
    EXPECT_EQ(Text("cbNumber"), "без номера");
    EXPECT_FALSE(number->isEnabled());
    Select("cbNumber", "№ ТРК");
    EXPECT_TRUE(number->isEnabled());
    Select("cbNumber", "№ счета");
    EXPECT_TRUE(number->isEnabled());
    Select("cbNumber", 0);
    EXPECT_FALSE(number->isEnabled());
    EXPECT_EQ(Transcript(), Lines{});
}

TEST_F(ReceiptTest, DesignValuesAndLists)
{
    EXPECT_EQ(Page().windowTitle(), "Регистрация (устаревш.)");
    EXPECT_EQ(Text("edtQuantity"), "1");
    EXPECT_EQ(Text("edtPrice"), "100");
    EXPECT_EQ(Text("edtName"), "Булка");
    EXPECT_EQ(Text("edtStringForPrint"), "Строка для печати");
    EXPECT_EQ(Text("cbTax1"), "нет");
    EXPECT_EQ(Control<QComboBox>("cbTax4")->count(), 7);
    EXPECT_TRUE(Control<QLineEdit>("edtKPKStr")->isReadOnly());
    EXPECT_EQ(Text("btnExPayments"), "Сумма5 – Сумма16...");
    // Collects the codes attached to the items; they, not the positions, are what the buttons
    // send.
    const auto codes = [this](const char* name) {
        std::vector<int> all;
        auto* combo = Control<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i)
            all.push_back(combo->itemData(i).toInt());
        return all;
    };
    EXPECT_EQ(codes("cbCheckType"), (std::vector<int>{0, 1, 2, 3}));
    // The codes jump from 3 to 16, so here an item's position cannot stand in for its code.
    EXPECT_EQ(codes("cbOperationType"), (std::vector<int>{0, 1, 2, 3, 16, 17, 18, 19}));
    EXPECT_EQ(Text("cbCheckType"), "Продажа");
    EXPECT_EQ(Control<QComboBox>("cbOperationType")->itemText(7), "Сторно возврата покупки");
}

} // namespace
