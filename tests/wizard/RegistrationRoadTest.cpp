// The registration roads on the simulated register: from the work type
// through the input pages to the registration's result, its printout and
// its file.

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuReasonCodes.h"
#include "wizard/untN7.h"
#include "wizard/untUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <optional>

namespace {

// Walks whole registrations on the simulated register and then asks the register itself what was
// stored. ToClientType(), ToUserPage() and ToResult() are the stretches of the road and must be
// called in that order, with the user and INN pages filled in by the test between the last two.
// Each stretch asserts the page it starts from or arrives at, but a fatal failure leaves only the
// helper, not the test. The register, the controller's record and the error list are shared by all
// the stretches.
class RegistrationRoadTest : public SimulatedWizardFixture {
protected:
    void ShowPage(TParamPageClass AClass)
    {
        const int index = IndexOf(AClass);
        ASSERT_GE(index, 0);
        Controller()->CurrentPage = Window().Pages()->GetItem(index);
        vcl::Guard([&] { Window().ShowPageAt(index); });
    }
    bool On(TParamPageClass AClass) const { return ShownIndex() == IndexOf(AClass); }
    std::string ErrorsText() const { return Errors().join(" | ").toStdString(); }
    // The lines the register printed since the buffer was last cleared.
    QStringList Printed()
    {
        TKelvo& d = RequireDriver();
        QStringList lines;
        // Non-fatal checks are used because a fatal one returns without a value, which does not
        // compile in a function returning a list.
        EXPECT_EQ(d.ReadPrintBufferLineNumber(), 0);
        // Lines are numbered from 0, and the number and format have to be set before each read,
        // which then leaves the text in StringForPrinting().
        for (int i = 0; i < d.PrintBufferLineNumber(); ++i) {
            d.setLineNumber(i);
            d.setPrintBufferFormat(0);
            EXPECT_EQ(d.ReadPrintBufferLine(), 0);
            lines << d.StringForPrinting();
        }
        return lines;
    }
    // From the work type (entry Row) to the client-type page.
    void ToClientType(int Row)
    {
        ShowPage(PageClass::TfmSelectWorkType);
        SelectRow("listBox", Row);
        Next();
        // The status check: the session is closed, nothing waits for the OFD.
        ASSERT_TRUE(Caption().startsWith("Проверка состояния")) << Caption().toStdString() << " " << ErrorsText();
        // Where the check does not allow Next, the page is left by its skip button, so both
        // outcomes lead on.
        if (!Enabled("btnNext"))
            Click("btnSkip");
        else
            Next();
        // The serial number page is not demanded; it is passed unchanged if it comes up.
        if (On(PageClass::TfmEnterSerial))
            Next();
        ASSERT_TRUE(On(PageClass::TfmSelectClientType)) << Caption().toStdString() << " " << ErrorsText();
    }
    // Client type, FFD, then the user page (which the OFD page leads to).
    void ToUserPage(int ClientRow, int FFDIndex)
    {
        SelectRow("listBox", ClientRow);
        Next();
        ASSERT_TRUE(On(PageClass::TfmFFD));
        Control<QComboBox>("cbbFFD")->setCurrentIndex(FFDIndex);
        // The simulated firmware is none of those known to take FFD 1.2.
        if (FFDIndex == 1)
            Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
        // Runs the page's own Next(), where the question is asked, and then jumps to the user
        // page, so nothing has to be entered on the OFD page.
        vcl::Guard([] { Controller()->CurrentPage->Next(); });
        ASSERT_TRUE(Errors().isEmpty()) << ErrorsText();
        ShowPage(PageClass::TfmUserParams);
    }
    // The work-mode page through the result page, printed and saved.
    void ToResult(const QString& SavePath)
    {
        ASSERT_TRUE(On(PageClass::TfmWorkMode)) << Caption().toStdString() << " " << ErrorsText();
        // Leaves only box 1 ticked. The register reports the choice as a bit mask, 1 << 1 = 2,
        // which both tests check as TaxType().
        Control<QCheckBox>("chkTax0")->setChecked(false);
        Control<QCheckBox>("chkTax1")->setChecked(true);
        if (Enabled("btnSelectReasonCodes")) {
            // The handler must be queued before the click, since the modal form is answered while
            // the click is still running. Box 31 becomes bit 31 of the reason codes, the
            // 2147483648 checked after the re-registration.
            Dialogs().AnswerModal([](QWidget& w) {
                static_cast<TfmReasonCodes&>(w).FindCheckBox(31)->setChecked(true);
                return int(vcl::mrOk);
            });
            Click("btnSelectReasonCodes");
        }
        Next();
        ASSERT_TRUE(On(PageClass::TfmFiscalizationBefore)) << ErrorsText();
        const QString confirmation = Control<QPlainTextEdit>("Memo")->toPlainText();
        // The label is padded to 24 columns: "ЗН ККТ:" has 7 characters, so 17 blanks follow
        // before the colon.
        EXPECT_TRUE(confirmation.contains(QStringLiteral("ЗН ККТ:") + QString(24 - 7, ' ') + ": 0491000000012345"));
        Next();
        ASSERT_TRUE(On(PageClass::TfmFiscalizationInfo)) << ErrorsText();
        EXPECT_FALSE(Enabled("btnPrev"));
        const QStringList report = Control<QPlainTextEdit>("Memo")->toPlainText().split('\n');
        EXPECT_TRUE(report[0].trimmed() == "ОТЧЕТ О РЕГИСТРАЦИИ");

        // Empties the buffer so that Printed() starts with the report's first line. For a report
        // of 30 lines, entries 0 to 29 are the report, 30 to 37 are blank, and the cutter's line
        // comes last.
        ASSERT_EQ(RequireDriver().ClearPrintBuffer(), 0);
        Click("btnPrintReceipt");
        EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();
        const QStringList printed = Printed();
        ASSERT_GE(printed.size(), report.size() + 8);
        EXPECT_EQ(printed.mid(0, report.size()), report);
        EXPECT_EQ(printed.mid(report.size(), 8), QStringList(8, QString()));
        EXPECT_TRUE(printed.last().contains("отрезка")); // the simulated register has a cutter

        Dialogs().AnswerFile(SavePath);
        Click("btnSave");
        QFile file(SavePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is ANSI with CR LF after every line, the last one included, whereas the memo
        // parts its lines with a bare line feed; the expected text is rebuilt accordingly.
        EXPECT_EQ(rtl::AnsiToQString(file.readAll()), report.join("\r\n") + "\r\n");
        Next();
        EXPECT_TRUE(On(PageClass::TfmFinalMessage));
    }

    // Each test has its own fixture object and so its own directory, which is removed with its
    // files when the fixture is destroyed.
    QTemporaryDir FFiles;
};

TEST_F(RegistrationRoadTest, AReregistrationKeepsTheRegistersINNAndRNM)
{
    Start();
    ToClientType(1);
    ToUserPage(0, 1); // a legal entity, FFD 1.2
    EXPECT_FALSE(Text("edtUser").isEmpty());
    SetText("edtPaymentPlace", "Торговый зал");
    SetText("edtSenderEmail", "kassa@example.ru");
    Next();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    EXPECT_FALSE(Enabled("edtINN"));
    EXPECT_EQ(Text("edtINN"), "7712345671");
    EXPECT_EQ(Text("edtRNM"), "0000000001027482");
    Next(); // the register's own RNM fits: no question
    ToResult(FFiles.filePath("rereg.txt"));
    EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();

    TKelvo& d = RequireDriver();
    // The getters below return what this call has fetched, so it has to succeed first.
    ASSERT_EQ(d.FNGetFiscalizationResult(), 0);
    EXPECT_EQ(d.INN().trimmed(), "7712345671");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), "0000000001027482");
    EXPECT_EQ(d.TaxType(), 2);
    EXPECT_EQ(d.RegistrationReasonCode(), 2);
    EXPECT_EQ(Controller()->RegParams.ReasonCodesEx, 2147483648U);
}

TEST_F(RegistrationRoadTest, AFirstRegistrationOnAReadyFN)
{
    // Set before Start() and held by a local object to the end of the test, so the state applies
    // to the whole road.
    ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    Start();
    ToClientType(0);
    ToUserPage(1, 0); // an entrepreneur, FFD 1.05
    SetText("edtUser", "ИП Петров");
    SetText("edtOperator", "Петров");
    // With FFD 1.05 an empty address together with an empty place is accepted without a question;
    // an address alone would ask.
    SetText("edtAddress", "");
    SetText("edtPaymentPlace", "");
    SetText("edtSenderEmail", "a@b");
    Next();
    ASSERT_TRUE(On(PageClass::TfmINN)) << ErrorsText();
    EXPECT_TRUE(Enabled("edtINN"));
    // Computed from the same INN and serial number that the page checks against, so no question
    // may appear.
    const QString rnm = MakeRNM("7", "500100732259", "0491000000012345");
    SetText("edtINN", "500100732259");
    SetText("edtRNM", rnm);
    Dialogs().Transcript.clear();
    Next();
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    ToResult(FFiles.filePath("reg.txt"));
    EXPECT_TRUE(Errors().isEmpty()) << ErrorsText();

    // In N7 mode the same report is also saved as an N7 registration file.
    Controller()->N7Mode = true;
    Controller()->RegParams.N7FactoryCode = "77";
    ShowPage(PageClass::TfmFinalMessage);
    // N7Mode was switched on after the road was finished, so the result page is shown anew for its
    // N7 button to appear.
    ShowPage(PageClass::TfmFiscalizationInfo);
    ASSERT_TRUE(Control("btnSaveN7")->isVisible());
    const QString n7 = FFiles.filePath("n7.txt");
    Dialogs().AnswerFile(n7);
    Click("btnSaveN7");
    // Taken from the registration's own time and not from today's date, so the expected name holds
    // even when the test runs across midnight.
    const QString date = rtl::DateTimeToQt(Controller()->RegParams.DateTime).toString("yyyyMMdd");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, date + "_01_77_0491000000012345.txt");
    const QStringList lines = ReadN7Lines(n7);
    EXPECT_TRUE(lines.contains("ИНН пользователя: 500100732259"));
    EXPECT_TRUE(lines.contains("рег. номер ККТ: " + rnm));
    // The file gives the number of the ticked box, 1, where the register below gives the mask, 2.
    EXPECT_TRUE(lines.contains("системы налогообложения: 1"));

    TKelvo& d = RequireDriver();
    ASSERT_EQ(d.FNGetFiscalizationResult(), 0);
    EXPECT_EQ(d.INN().trimmed(), "500100732259");
    EXPECT_EQ(d.KKTRegistrationNumber().trimmed(), rnm);
    EXPECT_EQ(d.TaxType(), 2);
    EXPECT_EQ(Controller()->RegParams.DocType, 1);
}

} // namespace
