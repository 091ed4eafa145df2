/*
 * Checks the connection page twice over: alone on a scripted driver, and inside the main window on
 * the simulated one. The first group sets controls, clicks a button and compares the exact order
 * of puts and calls, then looks at what the page reads back. Much of it concerns the TCP port,
 * which the page shows both as a short code and as the real number, and which must survive when
 * the code was not touched. The second group writes settings to a temporary store before the
 * window starts, to see which of them are restored.
 */
#include "testprog/service/fmuConnection.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/frame/untParams.h"
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

class ConnectionTest : public PageTest<TfmConnection> {
protected:
    void SetPortCode(int code) { SetValue("seTCPPortCode", code); }
    bool TCPFieldsEnabled() const
    {
        // The spin box sets the reference and the other three controls are compared with it, so a
        // false result also means that all four are disabled, not just one.
        const bool enabled = Control("seTCPPortCode")->isEnabled();
        for (const char* name : {"edtTCPPortReal", "lblTCPPortCode", "lblTCPPortReal"})
            EXPECT_EQ(Control(name)->isEnabled(), enabled) << name;
        return enabled;
    }
};

TEST_F(ConnectionTest, ListsAfterInitialize)
{
    auto* com = Control<QComboBox>("cbCOMNumber");
    ASSERT_EQ(com->count(), 256);
    EXPECT_EQ(com->itemText(0), "COM1");
    EXPECT_EQ(com->itemText(255), "COM256");
    auto* interfaces = Control<QComboBox>("cbPortNumber");
    QStringList items;
    QList<int> codes;
    for (int i = 0; i < interfaces->count(); ++i) {
        items << interfaces->itemText(i);
        codes << interfaces->itemData(i).toInt();
    }
    EXPECT_EQ(items, QStringList({"RS-232", "Bluetooth", "USB", "WiFi", "TCP socket"}));
    // The driver's interface number is kept as item data because it departs from the row: TCP
    // socket is row 4 but 128 to the driver.
    EXPECT_EQ(codes, QList<int>({0, 1, 2, 3, 128}));
    EXPECT_EQ(interfaces->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("cbBaudRate")->itemText(6), "115200");
    EXPECT_EQ(vcl::Tag(Control("chkConnected")), 1000);
    EXPECT_FALSE(TCPFieldsEnabled());
    EXPECT_FALSE(DriverExists());   // nothing read on show before the driver exists
}

TEST_F(ConnectionTest, ConnectSendsTheControlsValues)
{
    Select("cbCOMNumber", "COM3");
    Select("cbBaudRate", "19200");
    SetValue("seTimeout", 150);
    SetPortCode(0);
    Script().OnCall("Connect", [](ScriptedDriver& d) {
        d.Set("Connected", true);
        return 0;
    });
    Click("btnConnect");
    // ComNumber counts from one, so COM3 is sent as 3 although it stands in row 2, while the baud
    // rate is sent as its row. Port code 0 becomes port 48.
    EXPECT_EQ(Transcript(), Lines({"put ComNumber=3", "put BaudRate=3", "put Timeout=150", "put TCPPort=48",
                                   "call Connect -> 0"}));
    EXPECT_TRUE(Control<QCheckBox>("chkConnected")->isChecked());
    EXPECT_EQ(Text("edtTCPPortReal"), "48");
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(ConnectionTest, PortCodeBecomesThePort)
{
    SetPortCode(18);
    Click("btnSetExchangeParam");
    // Code 18 is 12 hex and the port 4146 is 1032 hex: the code's two digits end up as the first
    // and last digits of the port.
    EXPECT_EQ(Transcript(), Lines({"put Timeout=0", "put BaudRate=0", "put TCPPort=4146", "put PortNumber=0",
                                   "call SetExchangeParam -> 0"}));
}

TEST_F(ConnectionTest, DriversPortIsShownAndKeptWhenTheCodeIsUnchanged)
{
    Script().Set("TCPPort", 7778).Set("Timeout", 100).Set("BaudRate", 6).Set("ComNumber", 4).Set("ConnectionTimeout", 2000);
    // The page reads nothing while there is no driver, so one has to exist before the page is left
    // and shown again; that second showing fills the controls.
    Driver();
    SwitchAwayAndBack();
    EXPECT_EQ(Text("edtTCPPortReal"), "7778");
    EXPECT_EQ(Control<QSpinBox>("seTCPPortCode")->value(), 18);
    EXPECT_EQ(Control<QSpinBox>("seTimeout")->value(), 100);
    EXPECT_EQ(Text("cbBaudRate"), "115200");
    EXPECT_EQ(Text("cbCOMNumber"), "COM4");
    EXPECT_EQ(Control<QSpinBox>("seConnectionTimeout")->value(), 2000);
    EXPECT_EQ(Transcript(), Lines());   // showing writes nothing

    Click("btnConnect");
    // Port 7778 is shown as code 18, yet code 18 on its own converts to 4146. The code does not
    // determine the port, so converting an untouched code back would move the device to another
    // port.
    EXPECT_EQ(Transcript({.Names = {"TCPPort"}}), Lines({"put TCPPort=7778"}));

    Recorder().Clear();
    // Now the code differs from the 18 on show, so the port is worked out from it again.
    SetPortCode(0);
    Click("btnConnect");
    EXPECT_EQ(Transcript({.Names = {"TCPPort"}}), Lines({"put TCPPort=48"}));
    EXPECT_EQ(Text("edtTCPPortReal"), "48");
}

TEST_F(ConnectionTest, AnUnchangedCodeLeavesAPortMovedBehindThePage)
{
    Script().Set("TCPPort", 7778);
    Driver();
    SwitchAwayAndBack();
    Script().Set("TCPPort", 7779);   // as the driver's own settings dialog moves it
    Click("btnConnect");
    // The port sent is the driver's present one, not the 7778 read when the page was shown. After
    // connecting, the page shows the new port and its code, 19.
    EXPECT_EQ(Transcript({.Names = {"TCPPort"}}), Lines({"put TCPPort=7779"}));
    EXPECT_EQ(Text("edtTCPPortReal"), "7779");
    EXPECT_EQ(Control<QSpinBox>("seTCPPortCode")->value(), 19);

    Recorder().Clear();
    // The code changed from 18 to 19 by the page's own refresh, which must not count as an edit by
    // the user; otherwise a converted port would be sent here instead of 7779.
    Click("btnSetExchangeParam");
    EXPECT_EQ(Transcript({.Names = {"TCPPort"}}), Lines({"put TCPPort=7779"}));
}

TEST_F(ConnectionTest, RestoringTheWindowKeepsWhatTheUserTyped)
{
    Script().Set("Timeout", 100);
    Driver();
    SwitchAwayAndBack();
    // 5 differs from the driver's 100, so a fresh read on restoring the window would show up as
    // 100.
    SetValue("seTimeout", 5);
    PageWidget()->setWindowState(Qt::WindowMinimized);
    PageWidget()->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(Control<QSpinBox>("seTimeout")->value(), 5);
}

TEST_F(ConnectionTest, ExchangeParametersAreShownOnlyOnSuccess)
{
    Select("cbPortNumber", "TCP socket");
    SetValue("seTimeout", 5);
    Script().OnCall("GetExchangeParam", [](ScriptedDriver& d) {
        d.Set("Timeout", 250).Set("BaudRate", 9).Set("TCPPort", 7778);
        return 0;
    });
    // The queued -1 serves the first click only; the second gets the handler's own 0. The handler
    // changes the driver's values both times, so the first click shows that the page ignores them
    // after a failure.
    Script().Results("GetExchangeParam", {-1});
    Click("btnGetExchangeParam");
    EXPECT_EQ(Control<QSpinBox>("seTimeout")->value(), 5);
    EXPECT_EQ(Transcript(), Lines({"put PortNumber=128", "call GetExchangeParam -> -1"}));

    Click("btnGetExchangeParam");
    EXPECT_EQ(Control<QSpinBox>("seTimeout")->value(), 250);
    EXPECT_EQ(Text("cbBaudRate"), "921600");
    EXPECT_EQ(Control<QSpinBox>("seTCPPortCode")->value(), 18);
    EXPECT_EQ(Text("edtTCPPortReal"), "7778");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ConnectionTest, InterfaceRule)
{
    Select("cbPortNumber", "TCP socket");
    EXPECT_TRUE(TCPFieldsEnabled());
    Select("cbPortNumber", "WiFi");
    EXPECT_FALSE(TCPFieldsEnabled());
    // A selection made without the user (the settings store) applies the rule too.
    Control<QComboBox>("cbPortNumber")->setCurrentIndex(4);
    EXPECT_TRUE(TCPFieldsEnabled());
    // setCurrentIndex emits currentIndexChanged but not activated, so the rule must not hang on
    // the signal that only a user's choice sends.
    Control<QComboBox>("cbPortNumber")->setCurrentIndex(0);
    EXPECT_FALSE(TCPFieldsEnabled());
}

TEST_F(ConnectionTest, WaitButtonsSendTheWaitTimeout)
{
    // Each of the three waits puts the timeout again before its call, while Disconnect sends none.
    SetValue("seConnectionTimeout", 3000);
    Click("btnWaitConnection");
    Click("btnWaitForPrinting");
    Click("btnWaitForCheckClose");
    Click("btnDisconnect");
    EXPECT_EQ(Transcript(), Lines({"put ConnectionTimeout=3000", "call WaitConnection -> 0",
                                   "put ConnectionTimeout=3000", "call WaitForPrinting -> 0",
                                   "put ConnectionTimeout=3000", "call WaitForCheckClose -> 0",
                                   "call Disconnect -> 0"}));
}

TEST_F(ConnectionTest, FailedConnectLeavesTheBoxUnchecked)
{
    // The put itself raises no error here; the driver merely stays unconnected. The page therefore
    // has to read Connected back instead of trusting the click that ticked the box.
    Script().OnPut("Connected", [](ScriptedDriver& d) {
        d.Set("Connected", false).Set("ResultCode", -1);
    });
    Click("chkConnected");
    EXPECT_FALSE(Control<QCheckBox>("chkConnected")->isChecked());
    EXPECT_EQ(Transcript(), Lines({"put Connected=true"}));
    EXPECT_TRUE(Errors().isEmpty());

    // This time the put raises an error: its text is reported once and the box goes back to
    // unchecked.
    Script().FailPut("Connected", "Порт занят");
    Click("chkConnected");
    EXPECT_FALSE(Control<QCheckBox>("chkConnected")->isChecked());
    EXPECT_EQ(Errors(), QStringList({"Порт занят"}));
}

TEST_F(ConnectionTest, BoxFollowsTheDriver)
{
    Click("chkConnected");
    EXPECT_TRUE(Control<QCheckBox>("chkConnected")->isChecked());
    Click("btnDisconnect");   // the scripted driver stays connected
    // Disconnect returned 0, but the box shows the driver's Connected value and not the result of
    // the call.
    EXPECT_TRUE(Control<QCheckBox>("chkConnected")->isChecked());
    Click("chkConnected");
    EXPECT_FALSE(Control<QCheckBox>("chkConnected")->isChecked());
    EXPECT_EQ(Transcript(), Lines({"put Connected=true", "call Disconnect -> 0", "put Connected=false"}));
}

// The page in the main window, on the simulated driver, as the program
// starts it.
class ConnectionInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        // The settings directory is redirected before a window or registry object is created, so
        // the tests start from an empty store and leave the user's own settings alone.
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
    }
    void TearDown() override
    {
        // The driver and the language cache go while the redirection still holds; the real
        // environment comes back last.
        FreeDriver();
        ClearLanguageCache();
        configEnv.reset();
    }
    static QString Value(const char* name)
    {
        // The empty segment between PageControl and fmConnection belongs to the path. A wrong path
        // would let the test of the unrestored box pass for nothing; the test of the stored TCP
        // interface, which uses the same path, guards against that.
        return QStringLiteral("fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmConnection.%1").arg(name);
    }
    void Store(const std::function<void(vcl::TRegistry&)>& write)
    {
        vcl::TRegistry reg;
        // A failed ASSERT leaves only this method, so the calling test would carry on without the
        // stored value.
        ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(ParamsKey), true));
        write(reg);
        reg.CloseKey();
    }
    std::unique_ptr<TfmMain> StartOnThePage()
    {
        std::unique_ptr<TfmMain> fm(vcl::CreateForm<TfmMain>());
        fm->show();
        fm->ListBox->setCurrentRow(10);
        return fm;
    }

    // Declared before configEnv, so the directory outlives the override that points to it.
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

TEST_F(ConnectionInWindowTest, TCPInterfaceFromTheStoreEnablesTheTCPFields)
{
    // The store holds the row, 4, and not the driver's number 128. Restoring it must also enable
    // the TCP fields, though no user made the choice.
    Store([](vcl::TRegistry& reg) { reg.WriteInteger(Value("grpParams.cbPortNumber"), 4); });
    auto fm = StartOnThePage();
    auto* page = fm->findChild<TfmConnection*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cbPortNumber->currentText(), "TCP socket");
    for (QWidget* w : {static_cast<QWidget*>(page->seTCPPortCode), static_cast<QWidget*>(page->edtTCPPortReal),
                       static_cast<QWidget*>(page->lblTCPPortCode), static_cast<QWidget*>(page->lblTCPPortReal)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(ConnectionInWindowTest, AFreshStartShowsTheDeviceNotConnected)
{
    {
        auto fm = StartOnThePage();
        EXPECT_FALSE(fm->findChild<TfmConnection*>()->chkConnected->isChecked());
        // Ticked now, and stored by an older version: still not restored.
        fm->findChild<TfmConnection*>()->chkConnected->setChecked(true);
    }
    // The first window is destroyed by now, so nothing it saves on the way out can overwrite this
    // 1.
    Store([](vcl::TRegistry& reg) { reg.WriteInteger(Value("chkConnected"), 1); });
    // The second start needs a new driver, as the box was ticked on the old one.
    FreeDriver();
    auto fm = StartOnThePage();
    EXPECT_FALSE(fm->findChild<TfmConnection*>()->chkConnected->isChecked());
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
