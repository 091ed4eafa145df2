// The network settings pages, the LAN check task and its pages, and the
// OFD exchange page on the scripted driver.

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WizardFixture.h"
#include "tests/wizard/ScriptedTables.h"
#include "wizard/CheckLanWorkTask.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuCheckLAN.h"

#include <QCheckBox>

#include <atomic>
#include <thread>

namespace {

// Base for the page and task tests: tables 16, 21 and 22 filled with known settings, a LAN check
// clock that runs without real waiting, and helpers that show one page or press its Next in
// isolation.
class NetworkTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // Entry f - 1 is field f of table 16: field 1 is 0 for DHCP and 1 for a static address,
        // field 2 is 0 while DHCP has given no address, then come four octets each for IP,
        // gateway, mask and DNS.
        const int ethernet[] = {1, 10, 192, 168, 137, 111, 192, 168, 137, 1, 255, 255, 255, 0, 8, 8, 8, 8};
        for (int f = 1; f <= 18; ++f)
            Tables.Set(16, f, ethernet[f - 1]);
        Tables.Set(21, 3, 0);
        Tables.Set(21, 4, 7778);
        Tables.Set(21, 6, 0);
        Tables.Set(21, 7, std::string("Касса"));
        Tables.Set(21, 8, std::string("секрет"));
        Tables.Set(21, 9, 0);
        // Table 22 holds the WiFi addresses as whole strings, not as octets; field 1 is again 1
        // for static and 0 for DHCP.
        Tables.Set(22, 1, 1);
        Tables.Set(22, 2, std::string("10.0.0.7"));
        Tables.Set(22, 3, std::string("255.255.0.0"));
        Tables.Set(22, 4, std::string("10.0.0.1"));
        Tables.Set(22, 5, std::string("10.0.0.2"));
        // Tests go on changing Tables after this point, and the script answers with the new
        // values.
        Tables.Install(Script());
        // The DHCP wait on a clock of its own: each pause moves it on.
        SetCheckLANTiming({[this] { return std::chrono::milliseconds(FClock.load()); },
                           [this](std::chrono::milliseconds ms) {
                               // Time moves by the length asked for, so a wait of a minute passes
                               // at once.
                               FClock += ms.count();
                               ++Pauses;
                               // With RealPause each poll also takes a real millisecond. Without
                               // it the minute would be used up before a test could press Stop or
                               // close the window.
                               if (RealPause)
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           }});
    }
    // The base goes first because freeing the window may have to end a running check, which still
    // uses the clock. The timing functions hold this fixture, so they must be gone before it is.
    void TearDown() override
    {
        WizardFixture::TearDown();
        SetCheckLANTiming({});
    }
    // Jumps straight to a page, past the road that normally leads there, and leaves in the
    // recorder just what showing the page did.
    TParamPage& ShowPage(TParamPageClass AClass)
    {
        // The window starts on the first call, not in SetUp, so a test can change tables or the
        // script before it.
        if (!FStarted) {
            Start();
            FStarted = true;
        }
        TParamPage* page = Window().Pages()->PageByClass(AClass);
        // Set by hand, because a jump does not pass through the navigation.
        Controller()->CurrentPage = page;
        // Cleared after the start, so the calls made by starting the window do not count.
        Recorder().Clear();
        // Shown again as after leaving it: the shell skips the page on screen.
        if (Shown() == page)
            vcl::Guard([&] { page->FormShow(); });
        else
            vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
        return *page;
    }
    // The page's own Next, without the shell showing the next page.
    void PageNext()
    {
        // Drops the reads made while showing, so Calls() afterwards lists what Next itself did.
        Recorder().Clear();
        // Starts from the page's own class: a page that refuses its input leaves it there, and one
        // that accepts replaces it with the page to follow.
        Controller()->NextPageClass = Shown()->PageClass();
        // The guard takes the exception of a refused input and it ends up in Errors(), where the
        // tests look for the message.
        vcl::Guard([&] { Shown()->Next(); });
    }
    Lines Calls() { return TableCalls(Recorder()); }
    void Check(const QString& name, bool checked) { Control<QCheckBox>(name)->setChecked(checked); }

    ScriptedTables Tables;
    // The number of waits. The pauses run on the task's thread while the test reads the count,
    // hence atomic, as with the two members beside it.
    std::atomic<int> Pauses {0};
    std::atomic<bool> RealPause {false};

private:
    // Milliseconds on the made-up clock, starting at 0.
    std::atomic<long long> FClock {0};
    bool FStarted = false;
};

// What showing the Ethernet page reads: the DHCP flag, the sixteen octets and the port in 21.4.
// Field 16.2 is left out, as it matters to the LAN check alone.
const Lines EthernetShow = {"read 16.1",  "read 16.3",  "read 16.4",  "read 16.5",  "read 16.6",  "read 16.7",
                            "read 16.8",  "read 16.9",  "read 16.10", "read 16.11", "read 16.12", "read 16.13",
                            "read 16.14", "read 16.15", "read 16.16", "read 16.17", "read 16.18", "read 21.4",
                            "call Disconnect -> 0"};

TEST_F(NetworkTest, NetTypeLeadsToItsSettings)
{
    const struct {
        int Row;
        TParamPageClass Page;
        bool RNDIS;
    } cases[] = {{0, PageClass::TfmEthernetParams, false},
                 {1, PageClass::TfmWiFiParams, false},
                 {2, PageClass::TfmRNDISParams, true}};
    for (const auto& c : cases) {
        // Each round returns to the selection page, which must come up on row 0 again whatever the
        // round before selected.
        ShowPage(PageClass::TfmSelectNetType);
        EXPECT_EQ(Caption(), "Выберите тип подключения к ОФД");
        EXPECT_EQ(Control<QListWidget>("listBox")->currentRow(), 0);
        // Set beforehand, so that rows 0 and 1 have to clear the flag and row 2 cannot pass by
        // leaving it alone.
        Controller()->IsRNDIS = true;
        SelectRow("listBox", c.Row);
        PageNext();
        EXPECT_EQ(Controller()->NextPageClass, c.Page);
        EXPECT_EQ(Controller()->NetType, c.Row);
        EXPECT_EQ(Controller()->IsRNDIS, c.RNDIS);
    }
}

TEST_F(NetworkTest, EthernetWithDHCP)
{
    // 0 in field 1 means that DHCP is on.
    Tables.Set(16, 1, 0);
    ShowPage(PageClass::TfmEthernetParams);
    EXPECT_EQ(Caption(), "Параметры Ethernet");
    EXPECT_EQ(Calls(), EthernetShow);
    EXPECT_TRUE(Control<QCheckBox>("chkDHCP")->isChecked());
    // Joined with "or" under EXPECT_FALSE, so one enabled control is enough to fail. The fields
    // are disabled, yet still show the values from the table.
    EXPECT_FALSE(Enabled("ipStatic") || Enabled("lblMask") || Enabled("ipGateway") || Enabled("ipDNS"));
    EXPECT_EQ(Text("ipStatic"), "192.168.137.111");
    EXPECT_EQ(Text("ipGateway"), "192.168.137.1");
    EXPECT_EQ(Text("ipMask"), "255.255.255.0");
    EXPECT_EQ(Text("ipDNS"), "8.8.8.8");
    EXPECT_EQ(Text("edtTCPPort"), "7778");
    EXPECT_TRUE(Control<QLineEdit>("ipDNS")->isReadOnly());
    // The box is clicked on and off again: the fields follow it at once, and the write below must
    // use its last state.
    Control<QCheckBox>("chkDHCP")->click();
    EXPECT_TRUE(Enabled("ipStatic") && Enabled("lblIP") && Enabled("ipDNS"));
    Control<QCheckBox>("chkDHCP")->click();
    SetText("edtTCPPort", "7779");
    PageNext();
    // With DHCP on, the flag in 16.1 is written but no octets. Field 21.9 is 0 here and 1 for
    // RNDIS.
    EXPECT_EQ(Calls(), (Lines {"write 21.3=1", "write 21.6=0", "write 16.1=0", "write 21.4=7779", "write 21.9=0",
                               "call Disconnect -> 0"}));
    // One dialog in all: the user is told to restart the device before the check page opens a
    // connection to it.
    EXPECT_EQ(Dialogs().Transcript,
              QStringList {"information: Настройки Ethernet успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""});
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmCheckEthernet);
    EXPECT_TRUE(Controller()->DHCP);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(NetworkTest, EthernetWithAStaticAddress)
{
    ShowPage(PageClass::TfmEthernetParams);
    EXPECT_FALSE(Control<QCheckBox>("chkDHCP")->isChecked());
    EXPECT_TRUE(Enabled("ipStatic"));
    SetText("ipStatic", "10.1.2.3");
    SetText("ipGateway", "10.1.2.1");
    SetText("ipMask", "255.0.0.0");
    SetText("edtTCPPort", "7779");
    PageNext();
    EXPECT_EQ(Calls(), (Lines {"write 21.3=1",  "write 21.6=0",   "write 16.1=1",   "write 16.3=10",
                               "write 16.4=1",  "write 16.5=2",   "write 16.6=3",   "write 16.7=10",
                               "write 16.8=1",  "write 16.9=2",   "write 16.10=1",  "write 16.11=255",
                               "write 16.12=0", "write 16.13=0",  "write 16.14=0",  "write 21.4=7779",
                               "write 21.9=0",  "call Disconnect -> 0"}));
    EXPECT_FALSE(Controller()->DHCP);
    // The typed address and port are also left in the controller; for RNDIS the LAN check takes
    // them from there.
    EXPECT_EQ(Controller()->IP, "10.1.2.3");
    EXPECT_EQ(Controller()->TCPPort, 7779);
    EXPECT_EQ(Tables.Int(16, 15), 8); // the DNS is never written
}

TEST_F(NetworkTest, RNDIS)
{
    ShowPage(PageClass::TfmRNDISParams);
    EXPECT_EQ(Caption(), "Настройки подключения RNDIS");
    // The same reads as for Ethernet without the first, 16.1: this page does not ask for the DHCP
    // flag and writes it as 1, a static address.
    Lines show = EthernetShow;
    show.erase(show.begin());
    EXPECT_EQ(Calls(), show);
    SetText("ipStatic", "192.168.7.2");
    PageNext();
    EXPECT_EQ(Calls(), (Lines {"write 21.3=1",  "write 21.6=0",   "write 16.1=1",   "write 16.3=192",
                               "write 16.4=168", "write 16.5=7",  "write 16.6=2",   "write 16.7=192",
                               "write 16.8=168", "write 16.9=137", "write 16.10=1", "write 16.11=255",
                               "write 16.12=255", "write 16.13=255", "write 16.14=0", "write 21.4=7778",
                               "write 21.9=1",  "call Disconnect -> 0"}));
    EXPECT_EQ(Controller()->IP, "192.168.7.2");
    EXPECT_EQ(Controller()->TCPPort, 7778);
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmCheckRNDIS);
    EXPECT_EQ(Dialogs().Transcript,
              QStringList {"information: Настройки RNDIS успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""});
}

TEST_F(NetworkTest, WiFi)
{
    ShowPage(PageClass::TfmWiFiParams);
    EXPECT_EQ(Caption(), "Настройки подключения WiFi");
    // Five reads replace the sixteen octets, as each WiFi address is one string.
    EXPECT_EQ(Calls(), (Lines {"read 21.7", "read 21.8", "read 22.1", "read 22.2", "read 22.3", "read 22.4",
                               "read 22.5", "read 21.4", "call Disconnect -> 0"}));
    EXPECT_EQ(Text("edtWiFiSSID"), "Касса");
    EXPECT_EQ(Control<QLineEdit>("edtWiFiPass")->echoMode(), QLineEdit::Password);
    // The address field is hidden, yet 22.2 is written back below with the value that was read.
    EXPECT_FALSE(Control("ipStatic")->isVisible());
    EXPECT_TRUE(Enabled("ipMask"));
    // Unlike the Ethernet page, this one lets the DNS be edited and writes it to 22.5.
    EXPECT_FALSE(Control<QLineEdit>("ipDNS")->isReadOnly());
    SetText("edtWiFiPass", "новый пароль");
    SetText("ipDNS", "1.1.1.1");
    PageNext();
    EXPECT_EQ(Calls(), (Lines {"write 21.3=1", "write 21.6=1", "write 21.7=Касса", "write 21.8=новый пароль",
                               "write 22.1=1", "write 22.2=10.0.0.7", "write 22.3=255.255.0.0",
                               "write 22.4=10.0.0.1", "write 22.5=1.1.1.1", "write 21.9=0", "write 21.4=7778",
                               "call Disconnect -> 0"}));
    // WiFi has no LAN check of its own; the road goes straight to the exchange page.
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmOFDExchangeState);
    EXPECT_EQ(Dialogs().Transcript,
              QStringList {"information: Настройки WiFi успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""});

    // PageNext clears the recorder but not the dialogs.
    Dialogs().Transcript.clear();
    // Second round with DHCP: 22.1 is written as 0 and 22.2 to 22.5 are left out. The name and the
    // password are still written, the password being the one from the first round.
    Tables.Set(22, 1, 0);
    ShowPage(PageClass::TfmEthernetParams);
    ShowPage(PageClass::TfmWiFiParams);
    EXPECT_FALSE(Enabled("ipMask") || Enabled("lblGateway"));
    PageNext();
    EXPECT_EQ(Calls(), (Lines {"write 21.3=1", "write 21.6=1", "write 21.7=Касса", "write 21.8=новый пароль",
                               "write 22.1=0", "write 21.9=0", "write 21.4=7778", "call Disconnect -> 0"}));
}

TEST_F(NetworkTest, BadInputWritesNothing)
{
    // Each row is one bad field on one page: ports that are empty or just outside 1 to 65535, and
    // addresses with fewer than four parts.
    const struct {
        TParamPageClass Page;
        const char* Edit;
        const char* Text;
        const char* Error;
    } cases[] = {
        {PageClass::TfmEthernetParams, "edtTCPPort", "", "Введите порт от 1 до 65535"},
        {PageClass::TfmEthernetParams, "edtTCPPort", "0", "Введите порт от 1 до 65535"},
        {PageClass::TfmEthernetParams, "edtTCPPort", "65536", "Введите порт от 1 до 65535"},
        {PageClass::TfmEthernetParams, "ipMask", "255.255.", "Введите адрес полностью в поле \"Маска\""},
        {PageClass::TfmRNDISParams, "ipStatic", "192.168.1", "Введите адрес полностью в поле \"IP адрес\""},
        {PageClass::TfmRNDISParams, "edtTCPPort", "99999", "Введите порт от 1 до 65535"},
        {PageClass::TfmWiFiParams, "ipGateway", "10", "Введите адрес полностью в поле \"Шлюз\""},
        {PageClass::TfmWiFiParams, "edtTCPPort", "", "Введите порт от 1 до 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        // Several cases in a row use the same page. Leaving it first makes the shell show it anew,
        // with the bad text of the previous case replaced by the table values.
        ShowPage(PageClass::TfmSelectNetType);
        ShowPage(c.Page);
        Control<QLineEdit>(c.Edit)->setText(c.Text);
        PageNext();
        // Not even a Disconnect: the input is checked before the driver is touched, so a bad last
        // field cannot leave half of the settings written.
        EXPECT_EQ(Calls(), Lines {});
        ASSERT_FALSE(Errors().isEmpty());
        // Errors pile up over the cases, so the latest one is compared.
        EXPECT_EQ(Errors().back().toStdString(), c.Error);
        // Still the page itself, as PageNext set it, so the wizard would not move on.
        EXPECT_EQ(Controller()->NextPageClass, c.Page);
    }
}

// The LAN check task on its own.

class LANCheckTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // The task needs a driver but no window, so the wizard is not started here.
        CreateDriver();
        // Comes after CreateDriver, so the main driver stays on Script() while each object the
        // task creates for its trial connection gets a script and a transcript of its own.
        Install().ObjectPerCreation([this](ScriptedDriver& d) {
            // Read when an object is created, not now, so a test can set LinkFails after SetUp.
            if (LinkFails)
                d.Results("GetECRStatus", {-1});
        });
        Recorder().Clear();
    }
    // Runs the task to its end.
    void Run(TCheckLANWorkTask& Task)
    {
        // Execute starts a thread and returns; the results may be read once Started() is false.
        Task.Execute();
        ASSERT_TRUE(WaitUntil([&] { return !Task.Started(); }));
    }
    // The temporary objects, each freed (held by the install alone).
    Lines Temporary(size_t Index)
    {
        const auto objects = Install().CreatedObjects();
        // A plain marker instead of a crash, which also lets a test state that no object was
        // created.
        if (Index >= objects.size())
            return {"none"};
        // Two owners are expected: the install's list and the local copy of it made above. A third
        // would be the task still holding the object.
        EXPECT_EQ(objects[Index].use_count(), 2) << "the temporary object is still held";
        return objects[Index]->Transcript();
    }
    bool LinkFails = false;
};

TEST_F(LANCheckTest, AddressAtOnce)
{
    // DHCP is on, but 16.2 is already 10 from SetUp, so the first poll finds an address and no
    // pause is needed.
    Tables.Set(16, 1, 0);
    TCheckLANWorkTask task;
    int completions = 0;
    task.SetOnCompleted([&](TWorkThread* sender) {
        EXPECT_EQ(sender, &task);
        ++completions;
    });
    Run(task);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(task.State().Succeeded());
    EXPECT_EQ(task.State().Text().toStdString(), "Связь успешно установлена: 192.168.137.111:7778\nНажмите \"Далее\"");
    // The second item is reached once the connection is tried and succeeds; a failed link stays at
    // 1.
    EXPECT_EQ(task.State().ItemNumber(), 2);
    EXPECT_EQ(Calls(), (Lines {"read 16.1", "read 16.2", "read 16.3", "read 16.4", "read 16.5", "read 16.6",
                               "read 21.4", "call Disconnect -> 0"}));
    EXPECT_EQ(Pauses, 0);
    // The trial connection gets the address through ComputerName with UseIPAddress off, and it is
    // closed again after the status call.
    EXPECT_EQ(Temporary(0), (Lines {"put ConnectionType=6", "put UseIPAddress=false", "put ComputerName=192.168.137.111", "put TCPPort=7778",
                                    "put TCPConnectionTimeout=10000", "call GetECRStatus -> 0",
                                    "call Disconnect -> 0"}));

    // Again: a fresh run on a new thread, the address read anew.
    Tables.Set(16, 6, 112);
    Run(task);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(task.State().Succeeded());
    EXPECT_TRUE(task.State().Text().contains("192.168.137.112:7778"));
    EXPECT_EQ(Install().CreatedObjects().size(), 2u);
}

TEST_F(LANCheckTest, NoAddressFromDHCP)
{
    Tables.Set(16, 1, 0);
    Tables.Set(16, 2, 0);
    TCheckLANWorkTask task;
    Run(task);
    EXPECT_FALSE(task.State().Succeeded());
    EXPECT_EQ(task.State().Text().toStdString(), "Не удается получить IP по DHCP 0");
    // A read every 50 ms, until more than 60 s have passed.
    EXPECT_EQ(Pauses, 1201);
    // One read of 16.1, then 16.2 once before each of the 1201 pauses and once after the last,
    // then the Disconnect. 1200 pauses make exactly 60000 ms, which is not yet more than 60 s, so
    // one more follows.
    EXPECT_EQ(Calls().size(), 1u + 1202u + 1u);
    EXPECT_EQ(Calls().back(), "call Disconnect -> 0");
    // Without an address no trial connection is made.
    EXPECT_EQ(Temporary(0), Lines {"none"});
}

TEST_F(LANCheckTest, StopEndsTheWaitWithinOnePoll)
{
    Tables.Set(16, 1, 0);
    Tables.Set(16, 2, 0);
    RealPause = true;
    TCheckLANWorkTask task;
    task.Execute();
    // Three pauses show that the task is well inside its wait before it is stopped.
    ASSERT_TRUE(WaitUntil([&] { return Pauses >= 3; }));
    task.Stop();
    // Counted as soon as Stop returns; the same number is expected after the thread has ended, so
    // no poll may slip in between.
    const int reads = Script().Calls("ReadTable");
    // The state is already final when Stop returns, before the end of the thread has been waited
    // for.
    EXPECT_FALSE(task.State().Succeeded());
    EXPECT_TRUE(task.State().UserCancelled());
    EXPECT_EQ(task.State().Text().toStdString(), "Операция отменена");
    ASSERT_TRUE(WaitUntil([&] { return !task.Started(); }));
    EXPECT_EQ(Script().Calls("ReadTable"), reads); // nothing after the stop
    // A cancelled run still closes the main connection on its way out.
    EXPECT_EQ(Calls().back(), "call Disconnect -> 0");
    task.Stop(); // an ended task: nothing
    EXPECT_EQ(task.State().Text().toStdString(), "Операция отменена");
}

TEST_F(LANCheckTest, RNDISUsesTheTypedAddress)
{
    // Stands in for the RNDIS page, which leaves these three values in the controller.
    Controller()->IsRNDIS = true;
    Controller()->IP = "192.168.7.2";
    Controller()->TCPPort = 7790;
    TCheckLANWorkTask task;
    Run(task);
    EXPECT_TRUE(task.State().Succeeded());
    // No table is read, neither the DHCP flag nor the port: both address and port come from the
    // controller.
    EXPECT_EQ(Calls(), Lines {"call Disconnect -> 0"});
    EXPECT_EQ(Temporary(0)[2], "put ComputerName=192.168.7.2");
}

TEST_F(LANCheckTest, FailedLink)
{
    LinkFails = true;
    TCheckLANWorkTask task;
    Run(task);
    EXPECT_FALSE(task.State().Succeeded());
    const std::string text = task.State().Text().toStdString();
    // Between this beginning and the ending checked below stands the driver's own error text,
    // which the test leaves open.
    EXPECT_EQ(text.rfind("Ошибка подключения к : 192.168.137.111:7778, ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(" \nПроверьте настройки сети")) << text;
    // The temporary connection is closed after a failure too.
    EXPECT_EQ(Temporary(0).back(), "call Disconnect -> 0");
    EXPECT_EQ(task.State().ItemNumber(), 1);
}

// The check pages and the OFD exchange page.

class CheckPageTest : public NetworkTest {};

TEST_F(CheckPageTest, NavigationOffWhileRunning)
{
    Tables.Set(16, 1, 0);
    Tables.Set(16, 2, 0);
    RealPause = true;
    // The page's check (and the shell's) run on separate scripted objects.
    ShowPage(PageClass::TfmSelectNetType);
    // Set after the first ShowPage has started the wizard, so the main driver keeps Script() and
    // later objects do not mix their calls into it.
    Install().ObjectPerCreation([](ScriptedDriver&) {});
    ShowPage(PageClass::TfmCheckEthernet);
    EXPECT_EQ(Caption(), "Проверка связи по Ethernet");
    // The check starts by itself when the page is shown. While it runs, the buttons that lead off
    // the page are off and Stop is the way out.
    EXPECT_FALSE(Enabled("btnNext") || Enabled("btnPrev") || Enabled("btnHome") || Enabled("btnMenu"));
    EXPECT_FALSE(Enabled("btnStart"));
    EXPECT_TRUE(Enabled("btnStop"));
    ASSERT_TRUE(WaitUntil([&] { return Text("lblStatus") == "Ожидание получения IP адреса..."; }));
    Click("btnStop");
    // Next coming back on is the sign that the check has ended, here as in the other page tests.
    ASSERT_TRUE(WaitUntil([&] { return Enabled("btnNext"); }));
    EXPECT_TRUE(Enabled("btnPrev") && Enabled("btnHome") && Enabled("btnMenu") && Enabled("btnStart"));
    EXPECT_FALSE(Enabled("btnStop"));
    EXPECT_EQ(Text("lblStatus"), "Операция отменена");

    // "Повторить" runs it again; this time the address comes.
    Tables.Set(16, 2, 10);
    Click("btnStart");
    EXPECT_FALSE(Enabled("btnNext"));
    ASSERT_TRUE(WaitUntil([&] { return Enabled("btnNext"); }));
    EXPECT_EQ(Text("lblStatus"), "Связь успешно установлена: 192.168.137.111:7778\nНажмите \"Далее\"");
    // Set before Next, because the exchange page reads the count when it is shown.
    Script().Set("MessageCount", 3);
    Next();
    EXPECT_EQ(Shown()->PageClass(), PageClass::TfmOFDExchangeState);
    EXPECT_EQ(Text("lblInfo"), "Кол-во неотправленных документов в ОФД: 3\nПроверьте настройки соединения с Интернет");
    // The page on screen does not follow the change until it is refreshed.
    Script().Set("MessageCount", 0);
    Click("btnRefresh");
    EXPECT_EQ(Text("lblInfo"), "Все документы успешно отправлены в ОФД\nНажмите \"Далее\"");
    Next();
    EXPECT_EQ(Shown()->PageClass(), PageClass::TfmFinalMessage);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("|").toStdString();
}

TEST_F(CheckPageTest, AFailedCheckStillAllowsNext)
{
    ShowPage(PageClass::TfmSelectNetType);
    // Each driver object created from here on fails its status call, so the link cannot come up.
    Install().ObjectPerCreation([](ScriptedDriver& d) { d.Results("GetECRStatus", {-1}); });
    ShowPage(PageClass::TfmCheckRNDIS);
    EXPECT_EQ(Caption(), "Проверка связи по RNDIS");
    ASSERT_TRUE(WaitUntil([&] { return Enabled("btnNext"); }));
    EXPECT_TRUE(Text("lblStatus").startsWith("Ошибка подключения к : "));
    // Makes the exchange page fail to read its state on arrival; the page must still be shown,
    // with one error reported.
    Script().Results("FNGetInfoExchangeStatus", {1});
    Next();
    EXPECT_EQ(Shown()->PageClass(), PageClass::TfmOFDExchangeState);
    EXPECT_EQ(Errors().size(), 1); // the exchange state could not be read
}

TEST_F(CheckPageTest, ClosedMidCheck)
{
    Tables.Set(16, 1, 0);
    Tables.Set(16, 2, 0);
    RealPause = true;
    ShowPage(PageClass::TfmSelectNetType);
    Install().ObjectPerCreation([](ScriptedDriver&) {});
    ShowPage(PageClass::TfmCheckEthernet);
    // Closing counts as mid-check only when the polling has really begun.
    ASSERT_TRUE(WaitUntil([&] { return Pauses >= 2; }));
    CloseAndFree();
    const int reads = Script().Calls("ReadTable");
    // At about a millisecond per poll, a thread left running would add reads within this time and
    // change the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Script().Calls("ReadTable"), reads);
}

TEST_F(CheckPageTest, FreedMidCheck)
{
    Tables.Set(16, 1, 0);
    Tables.Set(16, 2, 0);
    RealPause = true;
    ShowPage(PageClass::TfmSelectNetType);
    Install().ObjectPerCreation([](ScriptedDriver&) {});
    ShowPage(PageClass::TfmCheckEthernet);
    // The test ends here on purpose; what it checks is that the teardown gets through without a
    // crash or a hang.
    ASSERT_TRUE(WaitUntil([&] { return Pauses >= 2; }));
    // The fixture frees the window as it stands, the check still running.
}

} // namespace

namespace {

// The OFD-link road on the simulated register, from page 0 to the end.
class OFDLinkRoadTest : public SimulatedWizardFixture {
protected:
    void SetUp() override
    {
        SimulatedWizardFixture::SetUp();
        // Points the data folder at a temporary one before the wizard starts, so the run neither
        // sees nor changes the user's own files.
        FData.emplace("XDG_DATA_HOME", FDataDir.path().toLocal8Bit().constData());
    }
    void TearDown() override
    {
        // The window goes first, while the variable still names the temporary folder; then the
        // override is dropped.
        SimulatedWizardFixture::TearDown();
        FData.reset();
    }
    // Through the TCP page and the work type to the OFD page.
    void ToOFDParams()
    {
        Start();
        Next();
        SelectRow("listBox", 1);
        Next();
        Click("btnCheckConnection");
        Next();
        // An ASSERT in a helper leaves the helper alone, not the test, so after a failure here the
        // caller still goes on and may report more.
        ASSERT_EQ(Shown()->PageClass(), PageClass::TfmSelectWorkType);
        SelectRow("listBox", 5);
        Next();
        ASSERT_EQ(Caption(), "Настройки ОФД");
    }
    void CheckAndFinish(const QString& Success)
    {
        ASSERT_EQ(Shown()->PageClass(), PageClass::TfmCheckEthernet);
        // The clock of NetworkTest is not installed here, so the check runs in real time and gets
        // an explicit limit.
        ASSERT_TRUE(WaitUntil([&] { return Enabled("btnNext"); }, 10000));
        EXPECT_EQ(Text("lblStatus").toStdString(), Success.toStdString());
        Next();
        EXPECT_EQ(Caption(), "Проверка отправки данных в ОФД");
        // Just the beginning is compared, as the number of unsent documents is the simulated
        // register's own.
        EXPECT_TRUE(Text("lblInfo").startsWith("Кол-во неотправленных документов в ОФД: ")) << Text("lblInfo").toStdString();
        Next();
        EXPECT_TRUE(Text("lblInfo").startsWith("Все шаги выполнены.")) << Text("lblInfo").toStdString();
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    }

private:
    // Declared before the override, so the folder is destroyed after it and the variable does not
    // name a removed folder.
    QTemporaryDir FDataDir;
    std::optional<ScopedEnv> FData;
};

TEST_F(OFDLinkRoadTest, StaticEthernet)
{
    ToOFDParams();
    SetText("edtOFDServer", "ofd.new.example");
    SetText("edtOFDPort", "21101");
    Next();
    EXPECT_EQ(Caption(), "Выберите тип подключения к ОФД");
    Next();
    EXPECT_EQ(Caption(), "Параметры Ethernet");
    // The simulated register starts with a static address, so the fields can be typed into without
    // touching the box.
    EXPECT_FALSE(Control<QCheckBox>("chkDHCP")->isChecked());
    SetText("ipStatic", "10.20.30.40");
    SetText("ipMask", "255.255.0.0");
    SetText("ipGateway", "10.20.0.1");
    SetText("edtTCPPort", "7790");
    Next();
    // One dialog, the request to restart after the settings were written.
    EXPECT_EQ(Dialogs().Transcript.size(), 1);
    CheckAndFinish("Связь успешно установлена: 10.20.30.40:7790\nНажмите \"Далее\"");
    // The register holds what was typed.
    EXPECT_EQ(ReadTableStr(19, 1, 1), "ofd.new.example");
    EXPECT_EQ(ReadTableInt(19, 1, 2), 21101);
    EXPECT_EQ(ReadTableInt(16, 1, 1), 1);
    EXPECT_EQ(ReadTableInt(16, 1, 3), 10);
    EXPECT_EQ(ReadTableInt(16, 1, 6), 40);
    EXPECT_EQ(ReadTableInt(16, 1, 12), 255);
    EXPECT_EQ(ReadTableInt(16, 1, 13), 0);
    EXPECT_EQ(ReadTableInt(16, 1, 10), 1);
    EXPECT_EQ(ReadTableInt(21, 1, 4), 7790);
    EXPECT_EQ(ReadTableInt(21, 1, 9), 0);
}

TEST_F(OFDLinkRoadTest, EthernetWithDHCP)
{
    ToOFDParams();
    // Two steps with nothing typed: the OFD settings stay as read, and the connection type stays
    // on its first row, Ethernet.
    Next();
    Next();
    // The box starts unchecked, so one click turns DHCP on.
    Control<QCheckBox>("chkDHCP")->click();
    Next();
    CheckAndFinish("Связь успешно установлена: 192.168.137.111:7778\nНажмите \"Далее\"");
    EXPECT_EQ(ReadTableInt(16, 1, 1), 0);
    // The check wrote nothing here: a non-zero value is what the register reports once it has an
    // address, and what ended the wait.
    EXPECT_EQ(ReadTableInt(16, 1, 2), 10);
}

} // namespace
