// The registration's confirmation and result pages on the scripted driver.

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Guard.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/RegParams.h"
#include "wizard/WizardDriver.h"
#include "wizard/fmuFiscalizationInfo.h"
#include "wizard/untN7.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <map>

namespace {

// Follows a registration from the confirmation page, which shows the parameters and writes them to
// the driver, to the result page, which reads them back, shows the report, prints it and saves it.
// The scripted driver supplies the values, and the input pages are replaced by Filled, which puts
// a ready record into the controller's RegParams. Both pages work on that one shared record. The
// tests compare the memo with a TSlip built from the record and check the order of driver calls,
// above all that the connection is closed after work and after failures.
class FiscalizationPagesTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // Pauses between retries are recorded instead of slept, so the tests run at once and can
        // check their number and length. The timing replaced here is kept for TearDown.
        FTiming = SetBusyTiming({.Now = {}, .Pause = [this](std::chrono::milliseconds ms) { Pauses.push_back(ms.count()); }});
        // The handler looks into Params at the time of the call, so a test can change an entry
        // after SetUp. A number not in the map gives result 87.
        Script().OnCall("ReadModelParamValue", [this](ScriptedDriver& d) {
            auto it = Params.find(d.Int("ModelParamNumber"));
            if (it == Params.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
        // Each field answers with its own number between blanks: field 7 gives " t7 ", and the
        // record must hold "t7". This shows both that the right field was read and that the blanks
        // were trimmed.
        Script().OnCall("ReadTable", [](ScriptedDriver& d) {
            d.Set("ValueOfFieldString", " t" + std::to_string(d.Int("FieldNumber")) + " ");
            return 0;
        });
        // Several values differ on purpose from those of Filled, such as tax type 2 against 1 and
        // reason 4 against 2, so a value read from the driver can be told from one left in the
        // record.
        Script()
            .Set("SerialNumber", "0491000000012345")
            .Set("Date", EncodeDateTime({2026, 3, 5}))
            .Set("Time", TDateTime(0.5))
            .Set("INN", " 7712345671 ")
            .Set("KKTRegistrationNumber", "0000000001027482 ")
            .Set("TaxType", 2)
            .Set("WorkMode", 0x21)
            .Set("RegistrationReasonCode", 4)
            .Set("DocumentNumber", 13)
            .Set("FiscalSignAsString", "1874631952")
            .Set("CharWidth", 12)
            .Set("PrintWidth", 576);
    }
    void TearDown() override
    {
        // The recording pause captures this fixture, so the former timing must be back before the
        // fixture is gone.
        SetBusyTiming(FTiming);
        WizardFixture::TearDown();
    }
    void ShowPage(TParamPageClass AClass)
    {
        // The detour over another page makes the target page be shown afresh even when it is
        // already open, as the loops over firstTime need.
        for (TParamPageClass page : {PageClass::TfmSelectClientType, AClass}) {
            const int index = IndexOf(page);
            ASSERT_GE(index, 0);
            Controller()->CurrentPage = Window().Pages()->GetItem(index);
            vcl::Guard([&] { Window().ShowPageAt(index); });
        }
    }
    TRegParams& R() { return Controller()->RegParams; }
    QStringList MemoLines() { return Control<QPlainTextEdit>("Memo")->toPlainText().split('\n'); }
    // The cast is unchecked and therefore valid only while the result page is the one shown.
    TfmFiscalizationInfo& Info() { return *static_cast<TfmFiscalizationInfo*>(Shown()); }
    // A record as the input pages leave it.
    void Filled(bool firstTime)
    {
        R().FirstTime = firstTime;
        R().FFD = 4;
        R().INN = "7712345671";
        R().RNM = "0000000001027482";
        R().User = "ООО Ромашка";
        R().Cashier = "Иванов";
        R().Address = "Москва";
        R().TaxSystem = 1;
        R().WorkMode = 0;
        R().WorkModeEx = 0;
        R().Agent = 0;
        R().ReasonCode = 2;
    }

    // The keys are ModelParamNumber values. The printing test changes entry 35 in each case to
    // give the printer a cutter or take it away.
    std::map<int, com::OleVariant> Params {{72, int32_t{18}}, {73, int32_t{19}}, {75, int32_t{24}}, {28, false},
                                           {35, true}};
    std::vector<long long> Pauses;

private:
    TBusyTiming FTiming;
};

TEST_F(FiscalizationPagesTest, TheConfirmationShowsTheReportWithoutHeader)
{
    Start();
    for (bool firstTime : {true, false}) {
        Filled(firstTime);
        Recorder().Clear();
        ShowPage(PageClass::TfmFiscalizationBefore);
        EXPECT_EQ(Caption(), "Регистрация ККТ");
        EXPECT_EQ(Text("lbl1"), firstTime ? "Будет произведена регистрация ККТ со следующими параметрами:"
                                          : "Будет произведена перерегистрация ККТ со следующими параметрами:");
        // Both serial numbers are equal because the two driver calls answer through the same
        // scripted SerialNumber property.
        EXPECT_EQ(R().KKTSerial, "0491000000012345");
        EXPECT_EQ(R().FNSerial, "0491000000012345");
        EXPECT_EQ(Transcript({.Puts = false, .Names = {}}),
                  (Lines {"call ReadSerialNumber -> 0", "call FNGetSerial -> 0", "call Disconnect -> 0"}));
        // The expected text comes from the same function the page uses, so this comparison fixes
        // the widths of 80 and 24 and the missing header. The literal first line below checks the
        // layout itself.
        TSlip slip(80);
        slip.setWidth2(24);
        RegParamsToSlip(slip, R(), false);
        EXPECT_EQ(MemoLines(), slip.Lines());
        EXPECT_FALSE(MemoLines().join('\n').contains("ОТЧЕТ О РЕГИСТРАЦИИ"));
        // The label has 8 characters and is filled with 16 blanks up to the column width of 24,
        // after which the colon and the value follow.
        EXPECT_EQ(MemoLines()[0], QStringLiteral("РНМ ККТ:") + QString(24 - 8, ' ') + ": 0000000001027482");
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FiscalizationPagesTest, NextWritesTheRegistrationAndDisconnects)
{
    Start();
    Filled(true);
    ShowPage(PageClass::TfmFiscalizationBefore);
    // A failure keeps the page, cancels the document and still disconnects.
    Script().Results("FNBuildRegistrationReport", {3});
    Recorder().Clear();
    Next();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Ошибка 3, ")) << Errors()[0].toStdString();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmFiscalizationBefore));
    Lines calls = Transcript({.Puts = false, .Names = {"FNBuildRegistrationReport", "FNCancelDocument", "Disconnect"}});
    EXPECT_EQ(calls, (Lines {"call FNBuildRegistrationReport -> 3", "call FNCancelDocument -> 0", "call Disconnect -> 0"}));

    Recorder().Clear();
    Next();
    // The count stays at 1, the error of the first attempt, so the second Next added none.
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmFiscalizationInfo));
    calls = Transcript({.Puts = false, .Names = {"FNBuildRegistrationReport", "Disconnect", "FNGetFiscalizationResult"}});
    // The write, its disconnection, then the result page's reading.
    ASSERT_GE(calls.size(), 3U);
    EXPECT_EQ(calls[0], "call FNBuildRegistrationReport -> 0");
    EXPECT_EQ(calls[1], "call Disconnect -> 0");
    EXPECT_EQ(calls[2], "call FNGetFiscalizationResult -> 0");
}

TEST_F(FiscalizationPagesTest, TheResultIsReadIntoTheRecordAndShown)
{
    Start();
    for (bool firstTime : {true, false}) {
        Filled(firstTime);
        Recorder().Clear();
        ShowPage(PageClass::TfmFiscalizationInfo);
        EXPECT_EQ(Caption(), "Печать чека о фискализации");
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
        EXPECT_EQ(R().INN, "7712345671");
        EXPECT_EQ(R().RNM, "0000000001027482");
        EXPECT_EQ(R().TaxSystem, 2);
        EXPECT_EQ(R().WorkMode, 0x21);
        EXPECT_EQ(R().ReasonCode, 4);
        EXPECT_EQ(R().DocNumber, 13);
        EXPECT_EQ(R().FiscalSign, "1874631952");
        // The driver gives date and time separately; the time 0.5 is half a day, so the sum is
        // noon on 5 March 2026.
        EXPECT_EQ(R().DateTime.Value, EncodeDateTime({2026, 3, 5}).Value + 0.5);
        // The result page takes this serial number from the driver's table, not from the
        // SerialNumber property that the confirmation page used.
        EXPECT_EQ(R().KKTSerial, "t1");
        EXPECT_EQ(R().Cashier, "t8");
        EXPECT_EQ(R().User, "t7");
        EXPECT_EQ(R().Address, "t9");
        EXPECT_EQ(R().OFDName, "t10");
        EXPECT_EQ(R().OFDUrl, "t11");
        EXPECT_EQ(R().OFDINN, "t12");
        EXPECT_EQ(R().VersionKKT, "001");
        EXPECT_EQ(R().DocType, firstTime ? 1 : 2);
        EXPECT_EQ(Text("lbl1"), firstTime ? "Произведена фискализация ККТ со следующими параметрами:"
                                          : "Произведена перерегистрация ККТ со следующими параметрами:");
        // The width follows from the scripted metrics, 576 / 12 = 48. The title has 19 characters,
        // so centring leaves (48 - 19) / 2 = 14 blanks before it.
        TSlip slip(48);
        slip.setRightAligned(true);
        RegParamsToSlip(slip, R(), true);
        EXPECT_EQ(MemoLines(), slip.Lines());
        EXPECT_EQ(MemoLines()[0], QString(14, ' ') + "ОТЧЕТ О РЕГИСТРАЦИИ");
        EXPECT_FALSE(Enabled("btnPrev"));
        EXPECT_FALSE(Control("btnSaveN7")->isVisible());
        // The reading disconnects; the report stays connected.
        const Lines calls = Transcript({.Puts = false, .Names = {"Disconnect", "GetFontMetrics"}});
        // The disconnection comes before the font metrics are asked, and none follows, which shows
        // that building the report leaves the connection open.
        EXPECT_EQ(calls, (Lines {"call Disconnect -> 0", "call GetFontMetrics -> 0"}));
    }
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmFinalMessage));
}

TEST_F(FiscalizationPagesTest, LineWidth)
{
    // The width is the whole quotient of print width and character width: 576 / 10 gives 57. A
    // character width of 0, or a quotient of 0 as for 11 / 12, gives 40 instead, while 24 / 24 is
    // a usable width of 1.
    const struct {
        int CharWidth;
        int PrintWidth;
        int Width;
    } cases[] = {{12, 576, 48}, {10, 576, 57}, {0, 576, 40}, {12, 11, 40}, {12, 0, 40}, {24, 24, 1}};
    Start();
    Filled(true);
    ShowPage(PageClass::TfmFiscalizationInfo);
    for (const auto& c : cases) {
        Script().Set("CharWidth", c.CharWidth).Set("PrintWidth", c.PrintWidth);
        EXPECT_EQ(Info().GetLineWidth(1), c.Width) << c.CharWidth << " " << c.PrintWidth;
    }
    EXPECT_EQ(Script().Int("FontType"), 1);
    // A failed call is not covered by the fallback of 40; it raises an exception.
    Script().Results("GetFontMetrics", {2});
    EXPECT_THROW(Info().GetLineWidth(1), Exception);
}

TEST_F(FiscalizationPagesTest, AFailedReadStillShowsTheRecord)
{
    Start();
    Filled(true);
    Script().Results("FNGetFiscalizationResult", {2});
    Recorder().Clear();
    ShowPage(PageClass::TfmFiscalizationInfo);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Ошибка 2, "));
    EXPECT_EQ(R().RNM, "0000000001027482");
    // The user is still the one from Filled and not "t7", so the failed read stopped before the
    // table values replaced it.
    EXPECT_TRUE(MemoLines().join('\n').contains("ООО Ромашка"));
    EXPECT_FALSE(Enabled("btnPrev"));
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"Disconnect"}}), (Lines {"call Disconnect -> 0"}));
}

TEST_F(FiscalizationPagesTest, PrintingRetriesBusyLinesFeedsAndCuts)
{
    // Results 80 and 75 are tried again, at most five prints in the case shown, whereas 3 gives
    // the line up at once. A line given up does not stop the others: it is counted in the warning
    // with the last error, and feeding and cutting follow as usual.
    const struct {
        std::vector<int> Results; // of the first line's prints
        int Prints;               // of the first line
        bool Cutter;
        const char* Warning;
    } cases[] = {
        {{0}, 1, true, ""},
        {{80, 80, 80, 80, 80}, 5, true, "Не напечатано строк: 1 из %1.\nОшибка 80, "},
        {{80, 0}, 2, false, ""},
        {{75, 75, 0}, 3, true, ""},
        {{3}, 1, false, "Не напечатано строк: 1 из %1.\nОшибка 3, "},
    };
    Start();
    Filled(true);
    ShowPage(PageClass::TfmFiscalizationInfo);
    const QStringList lines = MemoLines();
    ASSERT_GT(lines.size(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Prints);
        Params[35] = c.Cutter;
        Pauses.clear();
        Dialogs().Transcript.clear();
        std::vector<int> results = c.Results;
        // There must be one result for each expected print. For {80, 0} and N lines that is 2 + N
        // - 1, so the listed results belong to the first line and zeros serve the rest.
        results.resize(results.size() + static_cast<size_t>(lines.size()) - 1, 0);
        Script().Results("PrintString", results);
        Recorder().Clear();
        Click("btnPrintReceipt");
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
        const Lines prints = Transcript({.Puts = false, .Names = {"PrintString"}});
        EXPECT_EQ(prints.size(), static_cast<size_t>(c.Prints + lines.size() - 1));
        // A pause of 50 ms stands between two attempts and none after the last, so five prints
        // give four pauses.
        EXPECT_EQ(Pauses, std::vector<long long>(static_cast<size_t>(c.Prints - 1), 50));
        const Lines strings = Transcript({.Puts = true, .Calls = false, .Names = {"StringForPrinting"}});
        EXPECT_EQ(strings.front(), "put StringForPrinting=" + lines[0].toStdString());
        EXPECT_EQ(strings.back(), "put StringForPrinting=" + lines.back().toStdString());
        // The order is part of the contract: the paper is fed and the printing awaited before the
        // cut, the cutter parameter is asked before CutCheck, and the disconnection comes last.
        Lines tail {"put StringQuantity=8", "call FeedDocument -> 0", "call WaitForPrinting -> 0", "put CutType=true",
                    "put ModelParamNumber=35", "call ReadModelParamValue -> 0"};
        if (c.Cutter)
            tail.push_back("call CutCheck -> 0");
        tail.push_back("call Disconnect -> 0");
        Lines all = Transcript({.Puts = true, .Calls = true, .Names = {"StringQuantity", "FeedDocument", "WaitForPrinting",
                                                                     "CutType", "ModelParamNumber", "ReadModelParamValue",
                                                                     "CutCheck", "Disconnect"}});
        EXPECT_EQ(all, tail);
        if (*c.Warning) {
            ASSERT_EQ(Dialogs().Transcript.size(), 1);
            // Only the beginning is compared, because the driver's error description follows it;
            // %1 is replaced by the number of report lines.
            EXPECT_TRUE(Dialogs().Transcript[0].startsWith(
                QStringLiteral("warning: ") + QString::fromUtf8(c.Warning).arg(lines.size())))
                << Dialogs().Transcript[0].toStdString();
        } else {
            EXPECT_TRUE(Dialogs().Transcript.isEmpty());
        }
    }
    // A failed feed stops with its error and disconnects.
    Script().Results("FeedDocument", {1});
    Recorder().Clear();
    Click("btnPrintReceipt");
    ASSERT_EQ(Errors().size(), 1);
    // The calls are counted since the start of the test. Three of the five cases had a cutter, so
    // a count of 3 shows that the failed feed led to no further cut.
    EXPECT_EQ(Script().Calls("CutCheck"), 3);
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"Disconnect"}}), (Lines {"call Disconnect -> 0"}));
}

TEST_F(FiscalizationPagesTest, TheReportIsSavedAsCP1251WithCRLF)
{
    QTemporaryDir dir;
    Start();
    Filled(true);
    ShowPage(PageClass::TfmFiscalizationInfo);
    const QString path = dir.filePath("report.txt");
    Dialogs().AnswerFile(path);
    Click("btnSave");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "*.txt|*.txt|*.*|*.*");
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray expected;
    // The last line ends with CR LF as well, so the file is not simply the memo text joined by
    // line breaks.
    for (const QString& line : MemoLines())
        expected += rtl::QStringToAnsi(line) + "\r\n";
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, expected);
    // "ОТЧЕТ" in CP1251, after the centring blanks.
    EXPECT_TRUE(bytes.contains(QByteArray("\xCE\xD2\xD7\xC5\xD2", 5)));
    EXPECT_FALSE(bytes.contains("\n\n"));
    // A cancelled dialog writes nothing.
    file.close();
    // The file is removed first, so that finding it again could only mean the cancelled dialog
    // wrote something.
    QFile::remove(path);
    Dialogs().CancelFile();
    Click("btnSave");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FiscalizationPagesTest, InN7ModeTheReportIsAlsoAnN7File)
{
    QTemporaryDir dir;
    Start();
    Controller()->N7Mode = true;
    for (bool firstTime : {true, false}) {
        Filled(firstTime);
        R().N7FactoryCode = "F1";
        ShowPage(PageClass::TfmFiscalizationInfo);
        EXPECT_TRUE(Control("btnSaveN7")->isVisible());
        const QString path = dir.filePath(firstTime ? "first.txt" : "again.txt");
        Dialogs().AnswerFile(path);
        Click("btnSaveN7");
        // The suggested name is built from the document date, 01 for a first registration or 02
        // for a repeated one, the factory code and the serial number.
        EXPECT_EQ(Dialogs().LastFileOptions.FileName,
                  firstTime ? "20260305_01_F1_t1.txt" : "20260305_02_F1_t1.txt");
        QStringList lines = ReadN7Lines(path);
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast(); // after the last CR LF
        // The extra line of a re-registration is the reason code checked below.
        ASSERT_EQ(lines.size(), firstTime ? 39 : 40);
        EXPECT_EQ(lines[0], "Отчёт о регистрации");
        EXPECT_EQ(lines[2], "наименование пользователя: t7");
        EXPECT_TRUE(lines.contains("рег. номер ККТ: 0000000001027482"));
        // The file holds the position of the lowest set bit, not the mask: tax type 2 has bit 1
        // set and is written as 1.
        EXPECT_TRUE(lines.contains("системы налогообложения: 1"));
        EXPECT_TRUE(lines.contains(firstTime ? "Тип документа: 1" : "Тип документа: 2"));
        EXPECT_EQ(lines.contains("Код причины перерегистрации: 4"), !firstTime);
        EXPECT_TRUE(lines.contains("дата, время: 05.03.2026 12:00:00"));
        EXPECT_TRUE(lines.contains("порядковый номер ФД: 13"));
        EXPECT_TRUE(lines.contains("адрес сайта ФНС: www.nalog.gov.ru"));
        EXPECT_EQ(lines.back(), "кассир: t8");
    }
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
}

} // namespace
