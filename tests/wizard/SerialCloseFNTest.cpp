// The serial-number page and the two FN-closure pages on the scripted driver.

#include "platform/vcl/Guard.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/fmuEnterSerial.h"

#include "platform/rtl/RtlQt.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class SerialCloseFNTest : public WizardFixture {
protected:
    // Jumps straight to a page without walking the wizard. An ASSERT in here leaves only this
    // helper, not the test that called it.
    void ShowPage(TParamPageClass AClass)
    {
        TParamPage* page = Window().Pages()->PageByClass(AClass);
        ASSERT_NE(page, nullptr);
        // Set by hand because the page is not reached through Next; the later Next must act on
        // this page.
        Controller()->CurrentPage = page;
        // Showing a page can talk to the device and throw. The guard turns that into an entry in
        // Errors, which the failed-read test counts, instead of letting it end the test.
        vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
    }
    bool Visible(const QString& name) { return Control(name)->isVisible(); }
    // Types each character as a key press of its own.
    static void Type(QWidget* target, const QString& text)
    {
        // The character travels as the event's text with an unknown key code, so Cyrillic arrives
        // whatever the keyboard layout. sendEvent delivers at once, so the edit can be checked
        // right after.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
    QColor Color(const QString& name) { return Control<QLabel>(name)->palette().color(QPalette::WindowText); }
};

// With two items or fewer the value comes back whole, so "A;B" is left as it is. "A;B;" counts as
// three items, A, B and an empty one, and therefore gives an empty serial.
TEST(ExtractSerial, TheThirdOfMoreThanTwoItems)
{
    const struct {
        const char* Value;
        const char* Serial;
    } cases[] = {
        {"0012345678", "0012345678"},
        {"A;B;0012345678;D", "0012345678"},
        {"A;B", "A;B"},
        {"A;B;C", "C"},
        {"A B C", "C"},                     // blanks separate too
        {"A;\"B;X\";C", "C"},               // quotes group
        {"A;B;\"C D\"", "C D"},
        {"A;;C;D", "C"},                    // an empty item counts
        {"  A ; B ; C ", "C"},
        {"A;B;", ""},                       // a trailing delimiter adds an empty item
        {"A;B;\"x\"\"y\"", "x\"y"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(ExtractSerial(QString::fromUtf8(c.Value)), QString::fromUtf8(c.Serial));
    }
    // Both no digits at all and nothing but zeros count as not entered. A single blank does not,
    // so the text is not trimmed first.
    EXPECT_TRUE(IsZeroSerial(""));
    EXPECT_TRUE(IsZeroSerial("0000000000"));
    EXPECT_FALSE(IsZeroSerial("0000000001"));
    EXPECT_FALSE(IsZeroSerial(" "));
}

TEST_F(SerialCloseFNTest, AZeroSerialTakesTheTypedOne)
{
    Script().Set("SerialNumber", "0000000000");
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TfmEnterSerial);
    EXPECT_EQ(Caption(), "Введите заводской номер");
    EXPECT_TRUE(Enabled("edtSerial"));
    EXPECT_FALSE(Visible("lblSerialEntered"));
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call Disconnect -> 0"}));

    // Cyrillic is dropped, typed or pasted; Enter takes the third item.
    auto* edit = Control<QLineEdit>("edtSerial");
    edit->setFocus();
    // The letters Ж and Ы are dropped one by one while the Latin text, digits and separators pass,
    // which leaves "A;b;00-12;x". Enter then picks the third item, "00-12", and puts the cursor
    // behind its fifth character.
    Type(edit, QStringLiteral("ЖA;b;00-1Ы2;x"));
    EXPECT_EQ(edit->text(), "A;b;00-12;x");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "00-12");
    EXPECT_EQ(edit->cursorPosition(), 5);
    edit->setText(QString());
    // insert sends no key events, so this shows that the filter also covers text arriving as a
    // block.
    edit->insert(QStringLiteral("00ЯЯ77"));
    EXPECT_EQ(edit->text(), "0077");

    Recorder().Clear();
    Next();
    // The first read and its Disconnect happen whatever the edit holds, as the next test shows.
    // The second read belongs to the write, which ends with a Disconnect of its own.
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call Disconnect -> 0", "call ReadSerialNumber -> 0",
                                    "put SerialNumber=0077", "call SetSerialNumber -> 0", "call Disconnect -> 0"}));
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_TRUE(Dialogs().Transcript[0].contains("Заводской номер успешно введен!"));
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmSelectClientType);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(SerialCloseFNTest, AnEmptyEditWritesNothing)
{
    Script().Set("SerialNumber", "0000000000");
    Start();
    // Set after Start, because the start settles N7Mode by whether N7.ini is in the folder. The
    // mode changes the page that follows: N7 parameters instead of the client type.
    Controller()->N7Mode = true;
    ShowPage(PageClass::TfmEnterSerial);
    Recorder().Clear();
    Next();
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call Disconnect -> 0"}));
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmKKTParamsN7);
}

TEST_F(SerialCloseFNTest, AnEnteredSerialIsShownAndKept)
{
    Script().Set("SerialNumber", "0012345678");
    Start();
    ShowPage(PageClass::TfmEnterSerial);
    EXPECT_FALSE(Enabled("edtSerial"));
    EXPECT_TRUE(Visible("lblSerialEntered"));
    EXPECT_EQ(Text("edtSerial"), "0012345678");
    Recorder().Clear();
    // A serial that is not zero is kept: Next reads it once and puts nothing, and no success
    // message appears.
    Next();
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> 0", "call Disconnect -> 0"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(SerialCloseFNTest, AFailedReadKeepsThePage)
{
    Script().Results("ReadSerialNumber", {-1});
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TfmEnterSerial);
    EXPECT_EQ(Errors().size(), 1);
    // The connection is closed even though the read failed.
    EXPECT_EQ(Transcript(), (Lines {"call ReadSerialNumber -> -1", "call Disconnect -> 0"}));
}

TEST_F(SerialCloseFNTest, AnEmptyNameIsRefusedBeforeAnyCall)
{
    Start();
    ShowPage(PageClass::TfmBeforeCloseFN);
    EXPECT_EQ(Caption(), "Закрытие архива ФН");
    Recorder().Clear();
    Next();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Errors()[0], "Введите имя и должность кассира");
    EXPECT_TRUE(Transcript().empty());
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmBeforeCloseFN));
}

TEST_F(SerialCloseFNTest, TheArchiveClosesOnceAndBackIsHeld)
{
    Script().Set("ModelParamValue", 0);
    Start();
    ShowPage(PageClass::TfmBeforeCloseFN);
    SetText("edtCashier", "Иванов, администратор");
    Recorder().Clear();
    // Leaving this page shows the closure page, and showing that page is what closes the archive;
    // no further button is pressed.
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmCloseFN));
    const Lines calls = Transcript({.Puts = false, .Names = {}});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "call Disconnect -> 0");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "call FNCloseFiscalMode -> 0"), calls.end());
    EXPECT_EQ(Text("lblStatus"), "Архив ФН успешно закрыт ");
    EXPECT_EQ(Color("lblStatus"), QColor(Qt::black));
    // Back is held after success. Since showing the page starts a closure, going back and forth
    // would start another; the call count of 1 below checks that there was just one.
    EXPECT_FALSE(Enabled("btnPrev"));
    EXPECT_FALSE(Visible("btnSaveN7"));
    EXPECT_FALSE(Visible("edtN7FactoryCode"));
    EXPECT_EQ(Script().Calls("FNCloseFiscalMode"), 1);
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectWorkType));
    EXPECT_TRUE(Errors().isEmpty());
}

// The failure is written on the page in red and not raised as an error, so Errors stays empty.
// Back remains available here, unlike after a success.
TEST_F(SerialCloseFNTest, AFailedClosureIsShownOnThePage)
{
    Script().Results("FNCloseFiscalMode", {2});
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TfmCloseFN);
    EXPECT_TRUE(Text("lblStatus").startsWith("Ошибка при закрытии архива ФН: 2, ")) << Text("lblStatus").toStdString();
    EXPECT_EQ(Color("lblStatus"), QColor(Qt::red));
    EXPECT_TRUE(Enabled("btnPrev"));
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Transcript(), (Lines {"call FNCloseFiscalMode -> 2", "call Disconnect -> 0"}));
}

TEST_F(SerialCloseFNTest, InN7ModeTheClosureIsSavedAsAFile)
{
    Script()
        .Set("DocumentNumber", 1208)
        .Set("FiscalSignAsString", "3123456789")
        .Set("ValueOfFieldString", " 0012345678 ")
        .Set("ModelParamValue", 0)
        .Set("Date", EncodeDateTime({2024, 3, 5}))
        .Set("Time", TDateTime(0.5))
        .Set("SessionNumber", 12);
    Start();
    Controller()->N7Mode = true;
    ShowPage(PageClass::TfmCloseFN);
    ASSERT_TRUE(Errors().isEmpty()) << Errors().join("|").toStdString();
    EXPECT_TRUE(Visible("btnSaveN7"));
    EXPECT_TRUE(Visible("edtN7FactoryCode"));
    SetText("edtN7FactoryCode", "77");
    QTemporaryDir dir;
    const QString file = dir.filePath("close.txt");
    // A cancelled file dialog must leave no file and keep the page, so that the second click can
    // still save the same closure.
    Dialogs().CancelFile();
    Click("btnSaveN7");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmCloseFN));
    Dialogs().AnswerFile(file);
    Click("btnSaveN7");
    // This is the name offered to the user, built from the document's date, the factory code 77
    // typed above and the serial without its blanks. The file itself is written to the path the
    // dialog answers, close.txt.
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "20240305_03_77_0012345678.txt");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The report is written in the ANSI code page with CR LF line ends, so the expected texts are
    // converted before the bytes are compared.
    EXPECT_TRUE(bytes.startsWith(rtl::QStringToAnsi(QStringLiteral("Отчёт о закрытии архива\r\n"))));
    EXPECT_TRUE(bytes.contains(rtl::QStringToAnsi(QStringLiteral("номер смены: 12\r\n"))));
    EXPECT_TRUE(bytes.contains(rtl::QStringToAnsi(QStringLiteral("дата, время: 05.03.2024 12:00:00\r\n"))));
    EXPECT_TRUE(bytes.endsWith(rtl::QStringToAnsi(QStringLiteral("ФП документа: 3123456789\r\n"))));
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace

namespace {

class SimulatedCloseFNTest : public SimulatedWizardFixture {};

TEST_F(SimulatedCloseFNTest, TheArchiveClosesOnceOnAClosedSession)
{
    Start();
    TKelvo& d = RequireDriver();
    // An open session is the obstacle: the first attempt at closing must fail with code 2.
    ASSERT_EQ(d.OpenSession(), 0);
    TParamPage* page = Window().Pages()->PageByClass(PageClass::TfmCloseFN);
    ASSERT_NE(page, nullptr);
    Controller()->CurrentPage = page;
    Window().ShowPageAt(page->Index());
    // The FN refuses to close its archive while a session is open.
    EXPECT_TRUE(Text("lblStatus").startsWith("Ошибка при закрытии архива ФН: 2, ")) << Text("lblStatus").toStdString();

    // This report closes the session, which removes the reason for the refusal. The status is read
    // after it so that the number kept in last includes the report's own document.
    ASSERT_EQ(d.PrintReportWithCleaning(), 0);
    ASSERT_EQ(d.FNGetStatus(), 0);
    const int last = d.DocumentNumber();
    // The closure runs when the page is shown, so it is left and shown again to make a second
    // attempt.
    Window().ShowPageAt(0);
    Window().ShowPageAt(page->Index());
    EXPECT_EQ(Text("lblStatus"), "Архив ФН успешно закрыт ");
    EXPECT_FALSE(Enabled("btnPrev"));
    // The closing document is the FN's next one.
    EXPECT_EQ(d.DocumentNumber(), last + 1);

    // A closed archive refuses another closure, registrations and receipts.
    EXPECT_EQ(d.FNCloseFiscalMode(), 2);
    EXPECT_EQ(d.FNBuildRegistrationReport(), 2);
    EXPECT_EQ(d.OpenCheck(), 2);
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
