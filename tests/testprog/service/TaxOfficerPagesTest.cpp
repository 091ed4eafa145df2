/*
 * Tests two tax officer pages on a scripted driver: when they ask before using the tax password,
 * what they send, and what they show after success or failure. The questions are answered from a
 * queue filled before the click, and the dialogs keep their own transcript apart from the
 * driver's. The shared fixture sets up the password state, so most tests begin with it. One test
 * saves a page's controls to a registry in a temporary folder and looks for the new password
 * there.
 */
#include "testprog/service/fmuTaxOfficer.h"
#include "testprog/service/fmuTaxOfficer2.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Registry.h"
#include "tests/support/PageFixture.h"

#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

namespace {

// The driver methods that Calls lets through. Property puts and other calls are left out, so an
// empty result means that none of these was reached.
const std::vector<std::string> DriverCalls = {"Fiscalization", "GetFiscalizationParameters", "GetRangeDatesAndSessions",
                                 "FiscalReportForDatesRange", "FiscalReportForSessionRange",
                                 "InterruptFullReport", "PrintOperationalTaxReport",
                                 "GetShortReportInSessionRange", "GetShortReportInDatesRange",
                                 "ReadEKLZActivizationParams"};

// The register: tax-password lock or not, the password entered or not.
template <class T>
class TaxPageTest : public PageTest<T> {
protected:
    // The password counts as entered when the driver's last entered tax password equals the
    // current one: 30 and 30, against 30 and 0.
    void Register(bool Lock, bool Entered)
    {
        // The base class depends on T, so its members are found only through this.
        this->Script().Set("ModelParamValue", Lock).Set("Password", 30).Set("EnteredTaxPassword", Entered ? 30 : 0);
    }
    static Currency Rub(double Value) { return Currency::FromDouble(Value); }
    Lines Calls() { return this->Transcript({.Names = DriverCalls}); }
};

using TaxOfficerTest = TaxPageTest<TfmTaxOfficer>;
using TaxOfficer2Test = TaxPageTest<TfmTaxOfficer2>;

// The dialog transcript appends the answer to the question; %1 takes Yes or No.
const QString PasswordQuestion =
    "question: Будет введен пароль налогового инспектора (**)\n"
    "В случае ошибки принтер будет заблокирован до ввода правильного пароля.\nПродолжить? -> %1";

TEST_F(TaxOfficerTest, ConfirmNIAsksOnlyWithTheLockAndAnotherPassword)
{
    // One row per state of the register. An empty Answer means that no question may appear.
    struct TCase {
        bool Lock;
        bool Entered;
        std::optional<vcl::DialogButton> Answer; // a question is asked
        bool Called;
    };
    // Only a locked register with another password leads to a question, and only a No to it holds
    // back the call.
    const TCase cases[] = {
        {false, false, {}, true},
        {true, true, {}, true},
        {true, false, vcl::DialogButton::Yes, true},
        {true, false, vcl::DialogButton::No, false},
    };
    for (const TCase& c : cases) {
        Register(c.Lock, c.Entered);
        Recorder().Clear();
        // The recorder does not cover the dialogs, so their transcript has to be emptied
        // separately for each row.
        Dialogs().Transcript.clear();
        if (c.Answer)
            Dialogs().AnswerQuestion(*c.Answer);
        Click("btnPrintOperationalTaxReport");
        EXPECT_EQ(Calls(), c.Called ? Lines({"call PrintOperationalTaxReport -> 0"}) : Lines())
            << c.Lock << c.Entered;
        if (c.Answer)
            EXPECT_EQ(Dialogs().Transcript,
                      QStringList({PasswordQuestion.arg(*c.Answer == vcl::DialogButton::Yes ? "Yes" : "No")}));
        else
            EXPECT_TRUE(Dialogs().Transcript.isEmpty());
        // The page must be usable again after every outcome, a refusal included.
        EXPECT_TRUE(Control<QPushButton>("btnFiscalization")->isEnabled());
    }
}

TEST_F(TaxOfficer2Test, ConfirmNIAsksWithoutTheLockToo)
{
    // The same state lets the first page go ahead without asking; this page asks all the same.
    Register(false, false);
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    Click("btnReadEKLZActivizationParams");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Dialogs().Transcript, QStringList({PasswordQuestion.arg("No")}));
    EXPECT_EQ(Dialogs().Captions, QStringList({"Внимание!"}));
}

TEST_F(TaxOfficerTest, FiscalizationAsksBothQuestionsAndShowsItsResults)
{
    Register(true, false);
    SetText("edtNewPasswordTI", "45");
    SetText("edtRNM", "123");
    SetText("edtINN", "7712345671");
    Script().Set("RegistrationNumber", 3).Set("FreeRegistration", 13).Set("SessionNumber", 7);
    // Two answers for two questions: first the warning that fiscalization is final, then the one
    // about the password.
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Click("btnFiscalization");
    ASSERT_EQ(Dialogs().Transcript.size(), 2);
    EXPECT_EQ(Dialogs().Transcript[0], "question: Фискализацию аппарата нельзя отменить.\nВы хотите продолжить? -> Yes");
    // This is the default of the second question. The first one has No as its default, which the
    // next test checks by stopping there.
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Yes);
    // The three values must be put before the call, as the driver takes them from its properties.
    EXPECT_EQ(Transcript({.Names = {"NewPasswordTI", "RNM", "INN", "Fiscalization"}}),
              Lines({"put NewPasswordTI=45", "put RNM=123", "put INN=7712345671", "call Fiscalization -> 0"}));
    EXPECT_EQ(Control<QSpinBox>("seRegistrationNumber")->value(), 3);
    EXPECT_EQ(Text("edtFreeRegistration"), "13");
    EXPECT_EQ(Text("edtSessionNumber"), "7");
    EXPECT_FALSE(Text("edtDate").isEmpty());
}

TEST_F(TaxOfficerTest, FiscalizationNeedsTheFirstYesWithNoAsDefault)
{
    // With the password already entered, the warning is the only question left, so the default
    // button seen below belongs to it.
    Register(true, true);
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    Click("btnFiscalization");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::No);
}

TEST_F(TaxOfficerTest, AFailedFiscalizationClearsTheResultsAndKeepsTheNumber)
{
    Register(false, false);
    SetText("edtNewPasswordTI", "45");
    Script().Set("RegistrationNumber", 3).Set("FreeRegistration", 13).Set("SessionNumber", 7);
    Click("btnFiscalization");
    // Confirms that the first run filled the results; otherwise finding them empty later would
    // prove nothing.
    ASSERT_EQ(Text("edtFreeRegistration"), "13");
    // Differs from the driver's 3, so the test notices if the failed call copies the driver's
    // number or resets the box.
    SetValue("seRegistrationNumber", 5);
    Script().Results("Fiscalization", {0x3C});
    Click("btnFiscalization");
    EXPECT_EQ(Control<QSpinBox>("seRegistrationNumber")->value(), 5);
    // Results of the earlier success must not stay next to a failed attempt.
    for (const char* name : {"edtFreeRegistration", "edtSessionNumber", "edtDate"})
        EXPECT_TRUE(Text(name).isEmpty()) << name;
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TaxOfficerTest, ParametersShowNotSetForAnEmptyRNMOrINN)
{
    Register(false, false);
    // Empty strings from the driver are shown as a text saying the value is not set, not as blank
    // edits.
    Script().Set("RNM", "").Set("INN", "").Set("NewPasswordTI", 77).Set("SessionNumber", 4);
    SetValue("seRegistrationNumber", 2);
    Click("btnGetFiscalizationParameters");
    EXPECT_EQ(Transcript({.Names = {"RegistrationNumber", "GetFiscalizationParameters"}}),
              Lines({"put RegistrationNumber=2", "call GetFiscalizationParameters -> 0"}));
    EXPECT_EQ(Text("edtRNM"), "не задан");
    EXPECT_EQ(Text("edtINN"), "не задан");
    EXPECT_EQ(Text("edtNewPasswordTI"), "77");
    // The password is read back into the edit, but its characters stay hidden.
    EXPECT_EQ(Control<QLineEdit>("edtNewPasswordTI")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Text("edtSessionNumber"), "4");
}

TEST_F(TaxOfficerTest, ReportTypeSendsTrueForTheLongReport)
{
    Register(false, false);
    // The first entry of the box is the short report and sends false; index 1 sends true.
    Click("btnFiscalReportForSessionRange");
    Select("cbReportType", 1);
    Click("btnFiscalReportForDatesRange");
    EXPECT_EQ(Transcript({.Names = {"ReportType"}}), Lines({"put ReportType=false", "put ReportType=true"}));
}

TEST_F(TaxOfficerTest, TheNewPasswordIsNeverStored)
{
    // A number that no other control would hold by chance, so it can be searched for among the
    // saved values.
    SetText("edtNewPasswordTI", "918273645");
    // Declared before the registry, so the folder is removed only after the registry object is
    // gone.
    QTemporaryDir root;
    vcl::TRegistry reg(root.path());
    ASSERT_TRUE(reg.OpenKey("\\Key", true));
    SaveControlParams("fm", &Page(), reg);
    const QStringList names = reg.GetValueNames();
    // Shows that the edits really were saved; without it an empty registry would pass the checks
    // below.
    EXPECT_TRUE(names.contains("fm.edtRNM"));
    for (const QString& name : names)
        if (name.startsWith("fm.edt")) {
            // Looks at the values as well as the names, in case the password was saved under
            // another edit's name.
            EXPECT_NE(reg.ReadString(name), "918273645") << name.toStdString();
        }
    EXPECT_FALSE(names.contains("fm.edtNewPasswordTI"));
}

TEST_F(TaxOfficer2Test, AShortReportShowsItsSums)
{
    Register(false, true);
    Script().Set("Summ1", Rub(100.5)).Set("Summ2", Rub(2)).Set("Summ3", Rub(3)).Set("Summ4", Rub(4));
    // The driver changes the range during the call. The page sends 1 and 1 from its boxes and must
    // afterwards show the 2 and 9 it got back.
    Script().OnCall("GetShortReportInSessionRange", [](ScriptedDriver& d) {
        d.Set("FirstSessionNumber", 2).Set("LastSessionNumber", 9);
        return 0;
    });
    Click("btnShortReportInSessionRange");
    EXPECT_EQ(Transcript({.Names = {"FirstSessionNumber", "LastSessionNumber", "GetShortReportInSessionRange"}}),
              Lines({"put FirstSessionNumber=1", "put LastSessionNumber=1", "call GetShortReportInSessionRange -> 0"}));
    EXPECT_EQ(Control<QSpinBox>("seFirstSessionNumber")->value(), 2);
    EXPECT_EQ(Control<QSpinBox>("seLastSessionNumber")->value(), 9);
    EXPECT_FALSE(Text("edtSumm1").isEmpty());
    // The sums are 2 and 3, so one sum shown in both edits would be caught.
    EXPECT_NE(Text("edtSumm2"), Text("edtSumm3"));
    // The hint of a sum's edit is the name of the driver property it shows.
    EXPECT_EQ(Control<QLineEdit>("edtSumm2")->toolTip(), "Summ2");
}

TEST_F(TaxOfficer2Test, AFailureClearsThePage)
{
    Register(false, true);
    Script().Set("Summ1", Rub(1)).Set("EKLZNumber", "1234567890").Set("SessionNumber", 5);
    // Two successful calls fill different parts of the page, the sums and the number, before the
    // failure.
    Click("btnShortReportInDatesRange");
    Click("btnReadEKLZActivizationParams");
    EXPECT_EQ(Text("edtEKLZNumber"), "1234567890");
    // The failing report must clear the whole page, including the number that came from the other
    // button, and it must do so without an error message.
    Script().Results("GetShortReportInDatesRange", {0xA1});
    Click("btnShortReportInDatesRange");
    for (const char* name : {"edtSessionNumber", "edtDate", "edtEKLZNumber", "edtSumm1", "edtSumm4"})
        EXPECT_TRUE(Text(name).isEmpty()) << name;
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
