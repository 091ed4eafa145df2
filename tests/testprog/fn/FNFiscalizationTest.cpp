/*
 * Tests the page that builds registration reports and shows the result of a fiscalization, along
 * with its dialog of reason codes. Register scripts a cash register by its model parameters and
 * table cells. A test then sets the controls, clicks and compares the driver transcript, often
 * narrowed to the names it is about. Bad input has to be refused before the first driver call.
 * Settings read back from the driver go into both the memo and the controls, where check boxes and
 * mask edits follow each other.
 */
#include "testprog/fn/fmuFNFiscalization.h"

#include "testprog/fn/fmuReasonCodes.h"
#include "testprog/fn/untFNReport.h"
#include "tests/support/PageFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Both helpers compose expected memo lines with NamedLine, so the tests do not repeat its layout.
// This one is for plain values; B takes a flag and another first argument.
QString L(const QString& name, const QString& value)
{
    return NamedLine(24, name, value);
}

QString B(const QString& name, bool value)
{
    return NamedLine(40, name, value ? "[да]" : "[нет]");
}

TEST(FNFiscalizationTexts, ReasonCodeToStr)
{
    // Zero gives an empty text and not the unknown one. 5 and -1 lie just outside the codes 0 to
    // 4.
    const std::pair<int, QString> cases[] = {{0, ""},
                                             {1, "Замена ФН"},
                                             {2, "Замена ОФД"},
                                             {3, "Изменение реквизитов"},
                                             {4, "Изменение настроек ККТ"},
                                             {5, "Неизвестный код"},
                                             {-1, "Неизвестный код"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ReasonCodeToStr(code), text) << code;
}

class FNFiscalizationTest : public PageTest<TfmFNFiscalization> {
protected:
    // The register: its model (16 is of type 2), FN table 18, machine table
    // 24, the FFD version code in table 17; every table read answers from
    // Cells.
    void Register(int model, int ffd = 4)
    {
        // Parameters 72 and 75 hold table numbers, which the page looks up instead of assuming
        // them. Any other parameter returns 87 without a value.
        Script().OnCall("ReadModelParamValue", [model](ScriptedDriver& d) {
            const std::map<int, int> params = {{32, model}, {72, 18}, {75, 24}};
            auto it = params.find(d.Int("ModelParamNumber"));
            if (it == params.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
        // A second Register changes this cell and the model but keeps the other cells a test has
        // set.
        Cells[{17, 17}] = ffd;
        Script().OnCall("ReadTable", [this](ScriptedDriver& d) {
            // Looked up at the time of the call, so cells set after Register count too. A cell
            // that is not there reads as 0 with success.
            auto it = Cells.find({d.Int("TableNumber"), d.Int("FieldNumber")});
            d.Set("ValueOfFieldInteger", it != Cells.end() ? it->second : 0);
            return 0;
        });
    }
    // The lines that change the register: writes, reports, the timeout.
    Lines Writes() const
    {
        // ReadTable uses the same TableNumber and FieldNumber properties, so puts made for a read
        // pass this filter as well, without a call line after them.
        return Transcript({.Names = {"Timeout", "INN", "RegistrationReasonCode", "TableNumber", "FieldNumber",
                                     "ValueOfFieldInteger", "ValueOfFieldString", "WriteTable",
                                     "FNBuildRegistrationReport", "FNBuildReregistrationReport"}});
    }
    QCheckBox* Box(const char* name) { return Control<QCheckBox>(name); }

    // Keyed by table and field number.
    std::map<std::pair<int, int>, int> Cells;
};

TEST_F(FNFiscalizationTest, ControlsStartAsTheRegisterExpects)
{
    EXPECT_EQ(Page().windowTitle(), "Фискализация ФН");
    EXPECT_EQ(Text("edtINN"), "123456789012");
    EXPECT_EQ(Text("cbINNType"), "ИП (12 цифр)");
    EXPECT_EQ(Text("cbReportType"), "Отчет о регистрации ККТ");
    EXPECT_EQ(Text("cbReasonCode"), "2. Замена ОФД");
    for (const char* edit : {"edtTaxType", "edtWorkMode", "edtWorkModeEx", "edtReasonCodeEx", "edtTagNumber"})
        EXPECT_EQ(Text(edit), "0") << edit;
    EXPECT_EQ(Text("edtRegistrationNumber"), "1");
    // The mask can be changed through the boxes only, so it cannot disagree with them.
    EXPECT_TRUE(Control<QLineEdit>("edtTaxType")->isReadOnly());
    // The machine number is for automatic mode, whose box is clear at the start.
    EXPECT_FALSE(Control<QLineEdit>("edtMachineNumber")->isEnabled());
    EXPECT_EQ(Page().TaxBoxes.size(), 5U);
    EXPECT_EQ(Box("chbVendingMachine")->toolTip(), "Требуется ФФД 1.2 и ФН с поддержкой ОСУ");
}

TEST_F(FNFiscalizationTest, MasksFollowTheBoxes)
{
    SetChecked("chbPSN", true);
    SetChecked("chbOSN", true);
    // 32 for ПСН and 1 for ОСН, whatever the order of the clicks.
    EXPECT_EQ(Text("edtTaxType"), "33");
    SetChecked("chbAutomatic", true);
    SetChecked("chbWholesale", true);
    // 4 for automatic mode, which also opens the machine number, plus 128 for wholesale.
    EXPECT_EQ(Text("edtWorkMode"), "132");
    EXPECT_TRUE(Control<QLineEdit>("edtMachineNumber")->isEnabled());
    SetChecked("chbVendingMachine", true);
    SetChecked("chbExcisable", true);
    // 128 for the vending machine plus 1 for excisable goods. This mask is separate from
    // edtWorkMode, which these two boxes do not touch.
    EXPECT_EQ(Text("edtWorkModeEx"), "129");
    SetChecked("chbAutomatic", false);
    EXPECT_FALSE(Control<QLineEdit>("edtMachineNumber")->isEnabled());
    // Item 1 asks for 10 digits. QLineEdit cuts its text when the limit drops below the length, so
    // with 12 digits in it the limit is left alone.
    Select("cbINNType", 1);
    EXPECT_EQ(Control<QLineEdit>("edtINN")->maxLength(), 12);   // the longer text stays
    SetText("edtINN", "");
    // The item is already the current one; choosing it again has to be enough to apply the limit
    // now that the edit is empty.
    Select("cbINNType", 1);
    EXPECT_EQ(Control<QLineEdit>("edtINN")->maxLength(), 10);
}

TEST_F(FNFiscalizationTest, INNTakesDigitsOnly)
{
    auto* inn = Control<QLineEdit>("edtINN");
    inn->clear();
    // Typed characters are filtered one by one: the dot and the letter are dropped, the digits
    // stay.
    QTest::keyClicks(inn, "12.a3");
    EXPECT_EQ(inn->text(), "123");
    // A paste is taken or refused as a whole. "45x6" adds nothing, not even its digits, while
    // "456" is added at the end.
    QApplication::clipboard()->setText("45x6");
    inn->paste();
    EXPECT_EQ(inn->text(), "123");
    QApplication::clipboard()->setText("456");
    inn->paste();
    EXPECT_EQ(inn->text(), "123456");
}

TEST_F(FNFiscalizationTest, TheINNIsCheckedBeforeAnythingIsSent)
{
    Register(6);
    // The first has 10 digits where 12 are wanted. The second has the right length, so it gets as
    // far as the check for digits.
    const std::pair<QString, QString> cases[] = {
        {"7712345671", "Длина ИНН должна быть 12 символов"},
        {"77123456712a", "ИНН должен состоять только из цифр"},
    };
    for (const auto& [text, message] : cases) {
        // Text set from outside (a stored value) escapes the edit's filter.
        Control<QLineEdit>("edtINN")->setText(text);
        Click("btnBuildRegistrationReport");
        EXPECT_EQ(Transcript(), Lines{}) << text.toStdString();
        // Ends the test if there is no message, since last() may not be called on an empty list.
        ASSERT_FALSE(Errors().isEmpty());
        EXPECT_EQ(Errors().last(), message);
    }
    // Nine digits against the other length, through the other report button: both reports go
    // through the same check.
    Select("cbINNType", 1);
    SetText("edtINN", "771234567");
    Click("btnBuildReregistrationReport");
    EXPECT_EQ(Errors().last(), "Длина ИНН должна быть 10 символов");
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(FNFiscalizationTest, ABadExtendedReasonWritesNothing)
{
    Register(6);
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit value can hold. The
    // others are below zero and not a number.
    for (const char* text : {"4294967296", "-1", "abc"}) {
        SetText("edtReasonCodeEx", text);
        Click("btnBuildRegistrationReport");
        EXPECT_EQ(Transcript(), Lines{}) << text;
        EXPECT_EQ(Errors().last(),
                  "Некорректное значение в поле\r\n\"Коды причин изм. сведений о ККТ (ФФД 1.2):\"");
        // The dialog starts from the edit's value, so with a bad one it must not open, and the
        // text stays as typed.
        Click("btnReasonCodes");
        EXPECT_EQ(Text("edtReasonCodeEx"), text);
    }
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(FNFiscalizationTest, TimeoutIsRaisedForTheReportAndPutBack)
{
    Register(16);
    // Below the 10000 a report needs, so it is raised for the call and the old value put back
    // afterwards.
    Script().Set("Timeout", 5000);
    Click("btnBuildRegistrationReport");
    EXPECT_EQ(Writes(), Lines({"put INN=123456789012", "put Timeout=10000", "call FNBuildRegistrationReport -> 0",
                               "put Timeout=5000"}));
    Recorder().Clear();
    // A report that fails must restore the timeout too. The reason code 2 is the one chosen in
    // cbReasonCode, and only the reregistration sends it.
    Script().Results("FNBuildReregistrationReport", {1});
    Click("btnBuildReregistrationReport");
    EXPECT_EQ(Writes(), Lines({"put RegistrationReasonCode=2", "put INN=123456789012", "put Timeout=10000",
                               "call FNBuildReregistrationReport -> 1", "put Timeout=5000"}));
    EXPECT_TRUE(Errors().isEmpty());
    Recorder().Clear();
    // Already longer than 10000: it is a minimum, so there is nothing to raise and nothing to put
    // back.
    Script().Set("Timeout", 20000);
    Click("btnBuildRegistrationReport");
    EXPECT_EQ(Writes(), Lines({"put INN=123456789012", "call FNBuildRegistrationReport -> 0"}));
    EXPECT_EQ(Script().Int("Timeout"), 20000);
}

TEST_F(FNFiscalizationTest, SettingsTableFieldsByModelAndFFD)
{
    SetChecked("chbExcisable", true);
    SetChecked("chbMarking", true);
    // This is 0x80000000. The driver's property is a signed int, so the same 32 bits are written
    // as -2147483648.
    SetText("edtReasonCodeEx", "2147483648");
    const std::pair<int, int> ranks[] = {{16, 4}, {6, 2}, {6, 4}};   // model, FFD code
    std::vector<Lines> written;
    for (const auto& [model, ffd] : ranks) {
        Recorder().Clear();
        Register(model, ffd);
        Script().Set("Timeout", 30000);
        Click("btnBuildRegistrationReport");
        written.push_back(Transcript({.Names = {"TableNumber", "FieldNumber", "ValueOfFieldInteger", "WriteTable"}}));
    }
    // Type 2 writes neither field.
    EXPECT_EQ(written[0], Lines{});
    // Field 21 takes the extended work mode: 1 for excisable goods plus 16 for marking. It is
    // written before the FFD code is read and does not depend on it.
    const Lines field21 = {"put TableNumber=18", "put FieldNumber=21", "put ValueOfFieldInteger=17",
                           "call WriteTable -> 0"};
    const Lines readFFD = {"put TableNumber=17", "put FieldNumber=17"};
    Lines ffd2 = field21;
    ffd2.insert(ffd2.end(), readFFD.begin(), readFFD.end());
    // With code 2 the code is read and field 22 is left alone; with code 4 the extended reason
    // follows there.
    EXPECT_EQ(written[1], ffd2);
    Lines ffd4 = ffd2;
    for (const char* line : {"put TableNumber=18", "put FieldNumber=22", "put ValueOfFieldInteger=-2147483648",
                             "call WriteTable -> 0"})
        ffd4.push_back(line);
    EXPECT_EQ(written[2], ffd4);
}

TEST_F(FNFiscalizationTest, TheMachineNumberGoesToItsTable)
{
    Register(16);
    // Long enough that the report leaves the timeout alone, which keeps its puts out of the lines
    // compared below.
    Script().Set("Timeout", 30000);
    SetChecked("chbAutomatic", true);
    SetText("edtMachineNumber", "A-17");
    SetText("edtKKTRegistrationNumber", "  0000000001023456 ");
    Click("btnBuildRegistrationReport");
    // Table 24 comes from model parameter 75. The number has to be in the table before the report
    // is built.
    EXPECT_EQ(Writes(), Lines({"put INN=123456789012", "put TableNumber=24", "put FieldNumber=1",
                               "put ValueOfFieldString=A-17", "call WriteTable -> 0",
                               "call FNBuildRegistrationReport -> 0"}));
    // The blanks around the typed number are removed before it goes to the driver.
    EXPECT_EQ(Script().Str("KKTRegistrationNumber"), "0000000001023456");
    EXPECT_EQ(Script().Int("WorkMode"), 4);
    EXPECT_EQ(Memo().first(), " Сформировать отчет о регистрации ККТ");
}

TEST_F(FNFiscalizationTest, OSUCheckAsksWhenTheFirmwareLacksIt)
{
    Register(16);
    SetChecked("chbCatering", true);
    // Code 51 makes the page ask whether to go on. After Cancel the status query stays the only
    // call, and no success notice appears.
    Script().Results("FNGetOSUSupportStatus", {51});
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Click("btnBeginRegistrationReport");
    EXPECT_EQ(Transcript(), Lines{"call FNGetOSUSupportStatus -> 51"});
    EXPECT_TRUE(Notices().isEmpty());
    EXPECT_TRUE(Dialogs().Transcript.last().startsWith("question: Текущая прошивка ККТ \nне поддерживает"));
    EXPECT_EQ(Dialogs().Captions.last(), "Внимание");
    // Enter alone must not start the report, so Cancel is the default.
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
    // A failed query says nothing about the storage: its status is not read.
    Recorder().Clear();
    Script().Set("FNOSUSupportStatus", 255).Results("FNGetOSUSupportStatus", {1});
    // The item's index goes out as ReportTypeInt. The failed query does not hold the report back,
    // and no question is asked.
    Select("cbReportType", 2);
    Click("btnBeginRegistrationReport");
    EXPECT_EQ(Transcript(), Lines({"call FNGetOSUSupportStatus -> 1", "put ReportTypeInt=2",
                                   "call FNBeginRegistrationReport -> 0"}));
    Recorder().Clear();
    // The scripted failure is used up, so the query succeeds and 255 is read as a storage without
    // support. Ok lets the report begin all the same.
    Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
    Click("btnBeginRegistrationReport");
    EXPECT_TRUE(Dialogs().Transcript.last().startsWith("question: ФН не поддерживает ОСУ.\n")) ;
    EXPECT_EQ(Transcript().back(), "call FNBeginRegistrationReport -> 0");
}

TEST_F(FNFiscalizationTest, TheResultGoesBackIntoTheControls)
{
    Register(6);
    // The driver's own WorkModeEx is 0 below, so the 5 expected in the memo and the edit can only
    // come from this cell.
    Cells[{18, 21}] = 5;
    Script().OnCall("FNGetFiscalizationResult", [](ScriptedDriver& d) {
        d.Set("INN", "7712345671  ")
            .Set("INNOFD", "")
            .Set("KKTRegistrationNumber", "0000000001023456  ")
            .Set("TaxType", 9)
            .Set("WorkMode", 4)
            .Set("WorkModeEx", 0)
            .Set("Date", TDateTime(EncodeDateTime({2026, 2, 2}).Value))
            .Set("Time", TDateTime(0.5))
            .Set("RegistrationReasonCode", 4)
            .Set("RegistrationReasonCodeEx", static_cast<int>(0x80000001U))
            .Set("DocumentNumber", 7)
            .Set("FiscalSign", static_cast<int>(3000000000U));
        return 0;
    });
    // Replaces the handler from Register, because field 12 of table 18 has to return a string, the
    // ИНН of the ОФД, as well. Indexing the map gives 0 for a cell that is not set.
    Script().OnCall("ReadTable", [this](ScriptedDriver& d) {
        const std::pair<int, int> cell{d.Int("TableNumber"), d.Int("FieldNumber")};
        if (cell == std::pair{18, 12})
            d.Set("ValueOfFieldString", "7704358518");
        d.Set("ValueOfFieldInteger", Cells[cell]);
        return 0;
    });
    Click("btnGetFiscalizationResult");
    const QStringList memo = Memo();
    EXPECT_EQ(memo[0], " Запрос итогов фискализации ФН");
    // The memo and the ИНН edit keep the trailing blanks; the registration number is trimmed for
    // its edit.
    EXPECT_EQ(memo[2], L("ИНН", "7712345671  "));
    EXPECT_EQ(memo[3], L("ИНН ОФД", "7704358518"));
    EXPECT_TRUE(memo.contains(B("  ЕНВД", true)));
    EXPECT_TRUE(memo.contains(L("Расширенные признаки работы ККТ", "5")));
    EXPECT_TRUE(memo.contains(L("Код причины перерегистрации", "4, Изменение настроек ККТ")));
    // The extended code 0x80000001 has its lowest and highest bits set, and each gives a line of
    // its own.
    EXPECT_TRUE(memo.contains(B("  Замена фискального накопителя", true)));
    EXPECT_TRUE(memo.contains(B("  Иные причины", true)));
    EXPECT_TRUE(memo.contains(L("Время", "12:00:00")));
    // 3000000000 does not fit a signed int and arrives as a negative number, so the page has to
    // show it as unsigned.
    EXPECT_EQ(memo.last(), L("Фискальный признак", "3000000000"));
    EXPECT_EQ(Text("edtINN"), "7712345671  ");
    EXPECT_EQ(Text("edtKKTRegistrationNumber"), "0000000001023456");
    // The boxes took the bits; ЕНВД has no box and is lost from the mask.
    EXPECT_EQ(Text("edtTaxType"), "1");
    EXPECT_EQ(Text("edtWorkMode"), "4");
    EXPECT_EQ(Text("edtWorkModeEx"), "5");
    EXPECT_TRUE(Box("chbOSN")->isChecked());
    EXPECT_TRUE(Box("chbLottery")->isChecked());
    // Work mode 4 checks the automatic box, and that opens the machine number just as a click
    // would.
    EXPECT_TRUE(Control<QLineEdit>("edtMachineNumber")->isEnabled());
}

TEST_F(FNFiscalizationTest, DocumentQueriesShowNothingAfterAFailure)
{
    SetText("edtRegistrationNumber", "2");
    Script().Set("StringForPrinting", "ОТЧЕТ О РЕГИСТРАЦИИ\r\n[1018] ИНН: 7712345671");
    Click("btnGetDocumentAsString");
    // This page asks with RequestDocumentType 1 and a registration number, where the data page
    // uses 0 and a document number.
    EXPECT_EQ(Transcript(), Lines({"put RequestDocumentType=1", "put ShowTagNumber=true", "put RegistrationNumber=2",
                                   "call FNGetDocumentAsString -> 0"}));
    EXPECT_EQ(Memo(), QStringList({"ОТЧЕТ О РЕГИСТРАЦИИ", "[1018] ИНН: 7712345671"}));
    Script().Results("FNGetDocumentAsString", {8});
    Click("btnGetDocumentAsString");
    EXPECT_TRUE(Memo().isEmpty());

    SetText("edtTagNumber", "1018");
    // One character a byte, in CP1251: "ъ" is FA, "Ж" C6.
    std::string tlv = "ъ\x03\x02";
    // Added by itself because a string made from a literal would end at the zero.
    tlv.push_back('\0');
    // The bytes are tag 1018 (FA 03, low byte first), the length 2 (02 00) and two bytes of value,
    // C6 and 31. "ъ" and "Ж" are one character each and must come out as one byte each.
    Script().Set("TLVData", tlv + "Ж1");
    Click("btnRequestRegistrationTLV");
    EXPECT_EQ(Memo(), QStringList({"FA 03 02 00 C6 31"}));
    Script().Results("FNRequestRegistrationTLV", {8});
    Click("btnRequestRegistrationTLV");
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNFiscalizationTest, ReasonCodesThroughTheDialog)
{
    std::unique_ptr<TfmReasonCodes> dialog(vcl::CreateForm<TfmReasonCodes>());
    // The page reaches the dialog through this global pointer, so it has to be set before the
    // button is clicked.
    fmReasonCodes = dialog.get();
    SetText("edtReasonCodeEx", "2147483649");
    Dialogs().AnswerModal([](QWidget& window) {
        auto& form = static_cast<TfmReasonCodes&>(window);
        EXPECT_EQ(form.GetCode(), 0x80000001U);
        // From 0x80000001 bit 0 goes and bit 2 comes, giving 0x80000004, which is 2147483652.
        form.FindCheckBox(0)->setChecked(false);
        form.FindCheckBox(2)->setChecked(true);
        // Clicking the real button sets the form's modal result, which is then returned as the
        // answer.
        form.btnOK->click();
        return form.GetModalResult();
    });
    Click("btnReasonCodes");
    EXPECT_EQ(Text("edtReasonCodeEx"), "2147483652");
    Dialogs().AnswerModal([](QWidget& window) {
        // The code is changed to 0 and the dialog cancelled; the edit must keep its earlier value.
        static_cast<TfmReasonCodes&>(window).SetCode(0);
        return int(vcl::mrCancel);
    });
    Click("btnReasonCodes");
    EXPECT_EQ(Text("edtReasonCodeEx"), "2147483652");
    EXPECT_EQ(Transcript(), Lines{});
    dialog.reset();
    // The form clears the global pointer when it is destroyed, so no stale address is left behind.
    EXPECT_EQ(fmReasonCodes, nullptr);
}

} // namespace
