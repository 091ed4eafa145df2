// The logical devices, device search and print server pages on the
// scripted driver.

#include "foundation/untDriver.h"
#include "testprog/frame/BrowseFolderDlg.h"
#include "testprog/service/fmuDBSession.h"
#include "testprog/service/fmuFindDevice.h"
#include "testprog/service/fmuLogicDevice.h"
#include "testprog/service/fmuPrintServer.h"
#include "tests/support/PageFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class LogicDeviceTest : public PageTest<TfmLogicDevice> {};

TEST_F(LogicDeviceTest, WritesThePortAsIndexPlusOneAndTheRateAsItsIndexAndReadsNothingBack)
{
    SetText("edtLDName", "Касса 2");
    // COM3 is item 2 of its list and is sent as 3, while 115200 is item 6 of the rates and is sent
    // as 6, not as the rate.
    Select("cbComNumber", "COM3");
    Select("cbBaudRate", "115200");
    SetText("edtComputerName", "localhost");
    SetValue("seTimeout", 50);
    SetValue("seLDNumber", 2);
    Click("btnSetParamLD");
    // The match is exact: all six properties have to be put before SetParamLD is called, and in
    // this order.
    EXPECT_EQ(Transcript(), Lines({"put LDNumber=2", "put LDName=Касса 2", "put LDBaudrate=6", "put LDComNumber=3",
                                   "put LDComputerName=localhost", "put LDTimeout=50", "call SetParamLD -> 0"}));
}

TEST_F(LogicDeviceTest, EveryOtherButtonReadsTheProfileBackWhateverTheResult)
{
    const struct {
        const char* Button;
        const char* Method;
    } cases[] = {{"btnAddLD", "AddLD"},           {"btnDeleteLD", "DeleteLD"},
                 {"btnGetParamLD", "GetParamLD"}, {"btnSetActiveLD", "SetActiveLD"},
                 {"btnGetActiveLD", "GetActiveLD"}, {"btnGetCountLD", "GetCountLD"},
                 {"btnEnumLD", "EnumLD"}};
    int n = 0;
    for (const auto& c : cases) {
        // Name and count differ in each round, so values left on the page by the button before
        // cannot pass for a fresh reading.
        const QString name = QStringLiteral("ЛУ %1").arg(++n);
        // The driver's answer, written during the failed call.
        Script().OnCall(c.Method, [name, n](ScriptedDriver& d) {
            // Port 4 has to appear as COM4 and rate index 2 as 9600, the reverse of what
            // SetParamLD sends. The call then returns 87, and the page must show the values in
            // spite of the failure.
            d.Set("LDName", name.toStdString()).Set("LDCount", n).Set("LDComNumber", 4).Set("LDBaudrate", 2);
            return 87;
        });
        Click(c.Button);
        EXPECT_EQ(Text("edtLDName"), name) << c.Button;
        EXPECT_EQ(Text("edtLDCount"), QString::number(n)) << c.Button;
        EXPECT_EQ(Text("cbComNumber"), "COM4") << c.Button;
        EXPECT_EQ(Text("cbBaudRate"), "9600") << c.Button;
        EXPECT_TRUE(Errors().isEmpty()) << c.Button;
    }
}

TEST_F(LogicDeviceTest, APortOrRateOutOfRangeLeavesNoSelection)
{
    // Both ends are tried: port 0 becomes index -1, and 257 and 300 would turn into 1 and 44 if
    // they were cut to one byte.
    const struct {
        int Com;
        int Baud;
    } cases[] = {{300, 12}, {0, -1}, {257, 10}};
    for (const auto& c : cases) {
        // Selects a valid item first, so that -1 afterwards means the page cleared the selection
        // and had not just left it unset.
        Select("cbComNumber", 1);
        Select("cbBaudRate", 1);
        Script().Set("LDComNumber", c.Com).Set("LDBaudrate", c.Baud);
        Click("btnGetActiveLD");
        EXPECT_EQ(Control<QComboBox>("cbComNumber")->currentIndex(), -1) << c.Com;
        EXPECT_EQ(Control<QComboBox>("cbBaudRate")->currentIndex(), -1) << c.Baud;
    }
}

TEST_F(LogicDeviceTest, CancelledBrowseLeavesTheName)
{
    SetText("edtComputerName", "kassa-1");
    Dialogs().AnswerModal([](QWidget&) { return int(vcl::mrCancel); });
    Click("btnComputerName");
    EXPECT_EQ(Text("edtComputerName"), "kassa-1");
    Dialogs().AnswerModal([](QWidget& form) {
        auto& dlg = dynamic_cast<TBrowseFolderDlg&>(form);
        EXPECT_EQ(dlg.lblPrompt->text(), "Укажите имя компьютера");
        dlg.edtName->setText("kassa-2");
        // Goes through the dialog's own OK button and returns the result it set, so the button is
        // tested along with the page.
        dlg.btnOK->click();
        return dlg.GetModalResult();
    });
    Click("btnComputerName");
    EXPECT_EQ(Text("edtComputerName"), "kassa-2");
    // Neither choosing nor cancelling a name touches the driver; the name stays in the field.
    EXPECT_EQ(Transcript(), Lines());
}

class FindDeviceTest : public PageTest<TfmFindDevice> {};

TEST_F(FindDeviceTest, ShowsWhereTheRegisterAnswered)
{
    Script().Set("ComNumber", 4).Set("BaudRate", 6);
    Click("btnRead");
    EXPECT_EQ(Text("Memo"), "Устройство найдено.\nПорт: COM4, Скорость: 115200");
    // The port and rate still hold their values from the first search, so the missing second line
    // is due to the result code alone.
    Script().Results("FindDevice", {-1});
    Click("btnRead");
    EXPECT_EQ(Text("Memo"), "Устройство не найдено.");
}

class PrintServerTest : public PageTest<TfmPrintServer> {};

TEST_F(PrintServerTest, ButtonsSetTheirPropertiesAndCallTheirMethods)
{
    SetText("edtComputerName", "localhost");
    Click("btnServerConnect");
    Select("cbCOMNumber", "COM2");
    Click("btnLockPort");
    Click("btnUnlockPort");
    Click("btnAdminUnlockPort");
    Click("btnAdminUnlockPorts");
    Click("btnServerDisconnect");
    // The computer name goes out with ServerConnect and the port with LockPort; the unlock calls
    // that follow put nothing of their own.
    EXPECT_EQ(Transcript(), Lines({"put ComputerName=localhost", "call ServerConnect -> 0", "put ComNumber=2",
                                   "call LockPort -> 0", "call UnlockPort -> 0", "call AdminUnlockPort -> 0",
                                   "call AdminUnlockPorts -> 0", "call ServerDisconnect -> 0"}));
}

TEST_F(PrintServerTest, ShowingThePageTakesTheDriverValuesOnlyWhenItExists)
{
    // The script keeps these values while the driver object is deleted and created again, so the
    // new object answers with them.
    Script().Set("ComNumber", 5).Set("ComputerName", "srv");
    Click("btnDeleteDriver");
    EXPECT_FALSE(DriverExists());
    // Showing the page must not bring the driver back merely by reading its properties, so the
    // page has to look for an existing one first.
    SwitchAwayAndBack();
    EXPECT_FALSE(DriverExists());
    Click("btnCreateDriver");
    EXPECT_TRUE(DriverExists());
    SwitchAwayAndBack();
    EXPECT_EQ(Text("cbCOMNumber"), "COM5");
    EXPECT_EQ(Text("edtComputerName"), "srv");
}

TEST_F(PrintServerTest, CancelledBrowseLeavesTheName)
{
    SetText("edtComputerName", "server-1");
    Dialogs().AnswerModal([](QWidget& form) {
        // isVisibleTo asks whether the button would show along with the form, so the answer holds
        // even if the form itself is not on screen.
        EXPECT_TRUE(dynamic_cast<TBrowseFolderDlg&>(form).btnHelp->isVisibleTo(&form));
        return int(vcl::mrCancel);
    });
    Click("btnComputerName");
    EXPECT_EQ(Text("edtComputerName"), "server-1");
}

// Uses the database session page because its printing button repeats a driver call in a loop,
// which leaves room to free the driver between two calls.
class DeleteDriverInALoopTest : public PageTest<TfmDBSession> {};

TEST_F(DeleteDriverInALoopTest, TheLoopEndsOnTheObjectItStartedWith)
{
    int calls = 0;
    Script().OnCall("DBPrintNextDocument", [&calls](ScriptedDriver&) {
        if (++calls == 2)
            FreeDriver(); // as "Удалить драйвер" pressed during a pump
        // Calls 1 to 3 return 0 and keep the loop going; the fourth returns -41 and ends it
        // without an error. The driver is freed in call 2, so two more calls run on the object
        // held by the loop.
        return calls <= 3 ? 0 : -41;
    });
    Click("btnDBPrintKL");
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join('\n').toStdString();
    // The closing call is made too, although the driver was freed long before the loop ended.
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}).back(), "call FinishDocument -> 0");
}

} // namespace
