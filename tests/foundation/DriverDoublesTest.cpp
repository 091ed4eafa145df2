/*
 * Tests the scripted driver that other driver tests rely on, by calling TDriver and then looking
 * at the script and the transcript. A test scripts answers, handlers or failures first, drives the
 * wrapper, and compares the recorded lines in order. By default the transcript holds puts and
 * calls but no gets, and values set from inside a handler do not appear in it.
 */
#include "foundation/untDriver.h"
#include "tests/support/ScriptedDriverInstall.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class DriverDoublesTest : public ScriptedDriverTest {};

TEST_F(DriverDoublesTest, SequenceHandlerAndTranscript)
{
    // The queued results are used up before the handler below takes over, so the three calls
    // return 80, 80 and then the handler's 0.
    Script().Set("ECRMode", 8).Results("PrintStringWithFont", {80, 80});
    Script().OnCall("PrintStringWithFont", [](ScriptedDriver& d) {
        // Reads the font put through the wrapper, so 2 + 10 gives the 12 expected below and proves
        // that the handler ran with the current state.
        d.Set("OperatorNumber", d.Int("FontType") + 10);
        return 0;
    });
    TDriver& d = Driver();
    EXPECT_EQ(d.ECRMode(), 8);
    d.setFontType(2);
    d.setStringForPrinting("Итог");
    int code;
    while ((code = d.PrintStringWithFont()) == 80) {}
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.ResultCode(), 0);
    EXPECT_EQ(d.OperatorNumber(), 12);
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 3);

    EXPECT_EQ(Transcript(), (Lines{"put FontType=2", "put StringForPrinting=Итог",
                                   "call PrintStringWithFont -> 80", "call PrintStringWithFont -> 80",
                                   "call PrintStringWithFont -> 0"}));
    // The ECRMode read was recorded all along; only the default filter hid it.
    EXPECT_EQ(Transcript({.Gets = true, .Puts = false, .Calls = false, .Names = {"ECRMode"}}),
              (Lines{"get ECRMode=8"}));
}

TEST_F(DriverDoublesTest, InjectedFailuresRaiseWithTheDriversText)
{
    Script().FailCall("Beep", "Порт закрыт").FailPut("Summ1").FailGet("ECRMode");
    TDriver& d = Driver();
    try {
        d.Beep();
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Порт закрыт");
    }
    EXPECT_THROW(d.setSumm1(Currency::FromDouble(1.5)), EOleException);
    EXPECT_THROW(d.ECRMode(), EOleException);
    // The failed put left the stored property at its zero amount, although the attempt is recorded
    // with the value 1.5 and the error text. The failed ECRMode read is missing from the
    // transcript because gets are filtered out.
    EXPECT_EQ(Script().Get("Summ1"), com::OleVariant(Currency()));
    EXPECT_EQ(Transcript(), (Lines{"call Beep !! Порт закрыт", "put Summ1=1.5 !! Ошибка записи свойства"}));

    Script().ClearFailures();
    EXPECT_EQ(d.Beep(), 0);
}

TEST_F(DriverDoublesTest, PutHandlerActsOnAStoredWrite)
{
    // A connection attempt that the register does not answer.
    Script().OnPut("Connected", [](ScriptedDriver& d) { d.Set("Connected", false).Set("ResultCode", -1); });
    TDriver& d = Driver();
    d.setConnected(true);
    EXPECT_FALSE(d.Connected());
    EXPECT_EQ(d.ResultCode(), -1);
    EXPECT_EQ(Transcript(), (Lines{"put Connected=true"}));
}

TEST_F(DriverDoublesTest, FailedCreationThroughDriver)
{
    Install().FailCreation("Сервер недоступен");
    try {
        Driver();
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Ошибка создания объекта драйвера: Сервер недоступен");
    }
    EXPECT_FALSE(DriverExists());
    // An empty optional lifts the failure, so the next Driver() call succeeds.
    Install().FailCreation(std::nullopt);
    Driver();
    // The failed attempt counts as a creation too, hence 2.
    EXPECT_EQ(Install().Creations(), 2);
}

} // namespace
