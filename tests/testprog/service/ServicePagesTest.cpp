/*
 * Checks the service pages for serial number and passwords, date and time, resets and reboot, by
 * comparing the driver's puts and calls with exact transcripts. Input is checked before anything
 * is sent, so a bad password leaves the transcript empty. The date tests give the page a clock of
 * their own, which reads FNow, so midnight can be crossed without waiting. They also run under a
 * fixed locale, since the label's text depends on it.
 */
#include "testprog/service/fmuDateTime.h"
#include "testprog/service/fmuReboot.h"
#include "testprog/service/fmuResetSettings.h"
#include "testprog/service/fmuWriteSerial.h"
#include "platform/vcl/ControlParams.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace {

class WriteSerialTest : public PageTest<TfmWriteSerial> {};

TEST_F(WriteSerialTest, SerialAndPointPosition)
{
    QTest::keyClicks(Control<QLineEdit>("edtSerialNumber"), QStringLiteral("12345678901234567"));
    // The field starts with a 0 and holds 16 characters, so the first 15 of the 17 typed digits
    // fit and the last two are dropped.
    EXPECT_EQ(Text("edtSerialNumber"), "0123456789012345");
    SetText("edtSerialNumber", "1234");
    Click("btnSetSerialNumber");
    // The driver property is a boolean: the choice "2" goes out as true and "0" as false.
    Select("cbPointPosition", "2");
    Click("btnSetPointPosition");
    Select("cbPointPosition", "0");
    Click("btnSetPointPosition");
    EXPECT_EQ(Transcript(), Lines({"put SerialNumber=1234", "call SetSerialNumber -> 0", "put PointPosition=true",
                                   "call SetPointPosition -> 0", "put PointPosition=false",
                                   "call SetPointPosition -> 0"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(WriteSerialTest, PasswordsAreMaskedNeverStoredAndSentAsIntegers)
{
    for (const char* name : {"edtSCPassword", "edtNewSCPassword"}) {
        EXPECT_EQ(Control<QLineEdit>(name)->echoMode(), QLineEdit::Password) << name;
        EXPECT_TRUE(vcl::IsNeverStored(Control(name))) << name;
    }
    SetText("edtSCPassword", "30");
    SetText("edtNewSCPassword", "12345678");
    Click("btnSetSCPassword");
    EXPECT_EQ(Transcript(), Lines({"put SCPassword=30", "put NewSCPassword=12345678", "call SetSCPassword -> 0"}));
}

TEST_F(WriteSerialTest, APasswordThatIsNoIntegerNamesItsFieldOnly)
{
    const struct {
        const char* Old;
        const char* New;
        const char* Field;
        const char* Typed;
    } cases[] = {{"секрет7", "1", "Пароль ЦТО", "секрет7"},
                 {"1", "12x9", "Новый пароль ЦТО", "12x9"},
                 {"", "1", "Пароль ЦТО", "\""}};
    for (const auto& c : cases) {
        SetText("edtSCPassword", c.Old);
        SetText("edtNewSCPassword", c.New);
        Click("btnSetSCPassword");
        // In the second case the old password is a valid 1 and still is not sent, so both fields
        // must be converted before either is put.
        EXPECT_EQ(Transcript(), Lines()) << c.Old;
        ASSERT_FALSE(Errors().isEmpty());
        // Errors pile up over the cases, so the last one belongs to this click.
        EXPECT_EQ(Errors().last(), QStringLiteral("Значение в поле \"%1\" не является целым числом").arg(c.Field));
        // Looks for the typed text as it would stand before a closing quote. For the empty field
        // Typed is itself a quote, so two quotes in a row are looked for.
        EXPECT_FALSE(Errors().last().contains(QString::fromUtf8(c.Typed) + QLatin1Char('"')));
    }
}

class DateTimeTest : public RussianPageTest<TfmDateTime> {
protected:
    void SetUp() override
    {
        RussianPageTest::SetUp();
        // The function reads FNow at each call, so a test moves the page's clock by assigning to
        // FNow.
        Page().SetClock([this] { return FNow; });
    }
    // One millisecond before the new year, so the smallest step changes day, month, year and time
    // together.
    QDateTime FNow{QDate(2026, 12, 31), QTime(23, 59, 59, 999)};
};

TEST_F(DateTimeTest, CurrentDateAndTimeComeFromOneInstant)
{
    int reads = 0;
    Page().SetClock([&] {
        // A second read would be the next day.
        return reads++ == 0 ? FNow : FNow.addMSecs(1);
    });
    Click("btnSetCurrentDateTime");
    EXPECT_EQ(reads, 1);
    // The date is put twice, for SetDate and again for ConfirmDate, with midnight as its time. The
    // time is put on 1899-12-30, day zero of OLE dates, and so carries no date of its own.
    EXPECT_EQ(Transcript(),
              Lines({"put Date=2026-12-31 00:00:00", "call SetDate -> 0", "put Date=2026-12-31 00:00:00",
                     "call ConfirmDate -> 0", "put Time=1899-12-30 23:59:59", "call SetTime -> 0"}));
}

TEST_F(DateTimeTest, AFailedSetDateEndsTheSequence)
{
    Script().Results("SetDate", {124});
    Click("btnSetCurrentDateTime");
    // A failed SetDate must stop the rest: no confirmation follows, and the time is not set
    // either.
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}), Lines({"call SetDate -> 124"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(DateTimeTest, PickersAndSingleCommands)
{
    Click("btnCurrentDate");
    Click("btnCurrentTime");
    EXPECT_EQ(Control<QDateEdit>("dtpDate")->date(), FNow.date());
    EXPECT_EQ(Control<QTimeEdit>("dtpTime")->time().toString("HH:mm:ss"), "23:59:59");
    // The two "current" buttons fill the pickers from the clock and send nothing; only the set and
    // confirm buttons call the driver.
    EXPECT_EQ(Transcript(), Lines());
    Click("btnSetDate");
    Click("btnConfirmDate");
    Click("btnSetTime");
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}),
              Lines({"call SetDate -> 0", "call ConfirmDate -> 0", "call SetTime -> 0"}));
}

TEST_F(DateTimeTest, TheLabelFollowsTheClock)
{
    EXPECT_TRUE(Page().Timer->isActive());
    EXPECT_EQ(Page().Timer->interval(), 1000);
    // Called directly to avoid waiting for the one-second timer, which is checked only for being
    // active and for its interval.
    Page().ShowClock();
    EXPECT_EQ(Text("lblDateTime"), "31.12.2026  23:59:59");
    FNow = FNow.addMSecs(1);
    Page().ShowClock();
    EXPECT_EQ(Text("lblDateTime"), "01.01.2027  00:00:00");
}

class ResetSettingsTest : public PageTest<TfmResetSettings> {};

TEST_F(ResetSettingsTest, EachButtonCallsItsCommandWithoutAsking)
{
    Click("btnResetSettings");
    Click("btnResetSummary");
    Click("btnInitEEPROM");
    EXPECT_EQ(Transcript(), Lines({"call ResetSettings -> 0", "call ResetSummary -> 0", "call InitEEPROM -> 0"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    // Three commands give three separate pairs of notices, so each one is closed before the next
    // begins.
    EXPECT_EQ(Notices(), QStringList({"start", "stop", "start", "stop", "start", "stop"}));
}

class RebootTest : public PageTest<TfmReboot> {};

TEST_F(RebootTest, RebootsWithoutAsking)
{
    Click("btnReboot");
    EXPECT_EQ(Transcript(), Lines({"call RebootKKT -> 0"}));
    // The command goes out on the click itself, with no question asked first.
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

} // namespace
