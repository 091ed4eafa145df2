// The serial search: the port listing and its rules, one searcher's probe
// on a scripted driver object of its own, and the search page.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlQt.h"
#include "platform/win/SerialPortList.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WizardFixture.h"
#include "wizard/ComportUtils.h"
#include "wizard/KelvoSearchDevice.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuSearchDevice.h"
#include "wizard/untUtils2.h"

#include <QListWidget>

#include <atomic>
#include <thread>

namespace {

using win::TSystemSerialPort;

// Puts a fake listing in place for its lifetime.
class FakePorts {
public:
    // The lambda keeps its own copy of the list, so the fake stays usable after the argument is
    // gone. SetPortLister hands back the lister it replaces, and that one is kept for the
    // destructor.
    explicit FakePorts(std::vector<TSystemSerialPort> ports)
    {
        FPrevious = SetPortLister([ports] { return ports; });
    }
    // Puts the earlier lister back, so nested fakes must end in reverse order of creation; a local
    // variable in the test does that by itself.
    ~FakePorts() { SetPortLister(std::move(FPrevious)); }

private:
    TPortLister FPrevious;
};

// The last parenthesised group decides, and it must read COM plus digits: "(COM12) второй" gives
// 12 despite the text after it, while "(COM3) (LPT2)" gives -1. A missing bracket, letters or no
// digits give -1 too, the value that later marks a port as unusable.
TEST(ComportUtils, ParseComNumber)
{
    const struct {
        const char* Name;
        int Number;
    } cases[] = {
        {"USB-SERIAL CH340 (COM7)", 7},
        {"(COM1)", 1},
        {"Порт (COM12) второй", 12},
        {"Printer Port (LPT1)", -1},
        {"Port (COM3) (LPT2)", -1},
        {"No number here", -1},
        {"Broken (COM12", -1},
        {"Letters (COMx)", -1},
        {"Empty (COM)", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseComNumber(QString::fromUtf8(c.Name)), c.Number) << c.Name;
}

// The match ignores case, and the two ids fail separately: VID_ZZZZ gives 0 while the product id
// behind it is still read as 1. Fewer than four digits are accepted, so VID_12 is 0x12.
TEST(ComportUtils, ParseVidPidAndHex)
{
    const struct {
        const char* HW;
        int Vid, Pid;
    } cases[] = {
        {"USB\\VID_1FC9&PID_0083&REV_0100", 0x1FC9, 0x0083},
        {"usb\\vid_0e8d&pid_2000", 0x0E8D, 0x2000},
        {"", 0, 0},
        {"ACPI\\PNP0501", 0, 0},
        {"USB\\PID_0083", 0, 0},            // the product id only after the vendor's
        {"USB\\VID_ZZZZ&PID_0001", 0, 1},
        {"USB\\VID_12", 0x12, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that both outputs are written even when nothing is found; a value
        // left alone would stay -1 instead of the expected 0.
        int vid = -1, pid = -1;
        ParseVidPid(QString::fromUtf8(c.HW), vid, pid);
        EXPECT_EQ(vid, c.Vid) << c.HW;
        EXPECT_EQ(pid, c.Pid) << c.HW;
    }
    EXPECT_EQ(HexToIntDef("1fc9"), 0x1FC9);
    EXPECT_EQ(HexToIntDef("00G0"), 0);
    EXPECT_EQ(HexToIntDef(""), 0);
}

// A rate's code is its index in this table, so the loop checks both directions at once: 9600 is
// code 2 and code 2 is 9600.
TEST(ComportUtils, BaudRateCodes)
{
    const int rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    for (int code = 0; code < 10; ++code) {
        EXPECT_EQ(TKelvoBaudrate::BaudrateToCode(rates[code]), code);
        EXPECT_EQ(TKelvoBaudrate::CodeToBaudrate(code), rates[code]);
    }
    // Both directions fall back on the same rate. Code 6 is 115200, so an unlisted 14400 turns
    // into code 6 and comes back as 115200.
    for (int other : {0, 1200, 14400, -1})
        EXPECT_EQ(TKelvoBaudrate::BaudrateToCode(other), 6) << other;
    for (int other : {-1, 10, 100})
        EXPECT_EQ(TKelvoBaudrate::CodeToBaudrate(other), 115200) << other;
}

// Two grounds for skipping show here: certain vendor and product pairs, and a port without a
// number. The vendor alone is not enough, since 1FC9 is skipped with product 2012 but kept with
// 0083. An empty hardware string does no harm while the number is valid.
TEST(ComportUtils, SkipRule)
{
    const struct {
        const char* HW;
        int ComNumber;
        bool Skipped;
    } cases[] = {
        {"USB\\VID_0E8D&PID_0003", 3, true},
        {"USB\\VID_1FC9&PID_2012", 3, true},
        {"USB\\VID_1FC9&PID_0083", 3, false},
        {"", 1, false},
        {"", -1, true},
    };
    for (const auto& c : cases) {
        TSerialPortRec port;
        port.HWStr = c.HW;
        port.ComNumber = c.ComNumber;
        EXPECT_EQ(TfmSearchDevice::SkippedPort(port), c.Skipped) << c.HW << " " << c.ComNumber;
    }
}

TEST(ComportUtils, EnumPortsKeepsNumberedPortsTrimmed)
{
    // The first entry ends in a blank and a NUL character and its hardware string in two blanks;
    // both must be gone from the result. The printer entry parses to -1 and is dropped.
    FakePorts fake({{QStringLiteral("Serial (COM1) ") + QChar(0), "ACPI\\PNP0501  ", "/dev/ttyS0"},
                    {"Printer (LPT1)", "", "/dev/lp0"},
                    {"USB serial (COM3)", "USB\\VID_1FC9&PID_0083", "/dev/ttyACM0"}});
    TSerialPorts ports;
    ports.EnumPorts();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].Name, "COM1");
    EXPECT_EQ(ports[0].FriendlyName, "Serial (COM1)");
    EXPECT_EQ(ports[0].HWStr, "ACPI\\PNP0501");
    EXPECT_EQ(ports[1].ComNumber, 3);
    EXPECT_EQ(ports[1].VendorID(), 0x1FC9);
    EXPECT_EQ(ports[1].ProductID(), 0x0083);
    EXPECT_EQ(ports[1].SystemPath, "/dev/ttyACM0");
    // The result is a position in the filtered list, not a COM number: COM3 was the third entry in
    // the listing but sits at index 1 once the printer is gone.
    EXPECT_EQ(ports.IndexOfComNumber(3), 1);
    EXPECT_EQ(ports.IndexOfComNumber(2), -1);
}

TEST(ComportUtils, TheSystemListingNumbersItsPortsFromOne)
{
    // This asks the real machine, so the number of ports is unknown, and with none the loop simply
    // does not run. Numbers follow the position, so index 0 must read COM1, and the strict order
    // of the paths also rules out duplicates.
    const std::vector<TSystemSerialPort> ports = win::ListSystemSerialPorts();
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ParseComNumber(ports[i].FriendlyName), static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_LT(ports[i - 1].SystemPath, ports[i].SystemPath);
        }
    }
}

// A register that answers at one rate code on one port.
ScriptedDriverInstall::TPrepare Register(int port, int rateCode)
{
    // The port and code are captured by value because the script runs later, once for each driver
    // object created, when the arguments of Register no longer exist.
    return [port, rateCode](ScriptedDriver& d) {
        // The blanks around the name and after the serial number are deliberate: the tests expect
        // both values trimmed.
        d.Set("UDescription", " Кельво-Ф ").Set("UModel", 19).Set("SerialNumber", "0012345678 ");
        // The answer depends on the properties the object holds at the moment of the call.
        // Register(3, 2) returns 0 only while ComNumber is 3 and BaudRate is code 2, that is 9600;
        // other settings return -1, which the search takes as silence.
        d.OnCall("GetDeviceMetrics", [port, rateCode](ScriptedDriver& s) {
            return s.Int("ComNumber") == port && s.Int("BaudRate") == rateCode ? 0 : -1;
        });
    };
}

class SearcherTest : public ScriptedDriverTest {
protected:
    void SetUp() override
    {
        TestApplication();
        ScriptedDriverTest::SetUp();
    }

    // A searcher on port 3, run to its end.
    std::shared_ptr<TKelvoSearchDevice> Run(ScriptedDriverInstall::TPrepare prepare)
    {
        // The script must be in place before the search starts, as it is applied when a driver
        // object is created.
        Install().ObjectPerCreation(std::move(prepare));
        auto searcher = std::make_shared<TKelvoSearchDevice>();
        searcher->SetParams({.PortNumber = 3, .Baudrate = 0, .Timeout = 300, .PortPath = {}});
        searcher->Search();
        // EXPECT is used because ASSERT works only in functions returning void. WaitFor then
        // follows the Finished flag, so the callers read the transcript after the search has wound
        // up.
        EXPECT_TRUE(WaitUntil([&] { return searcher->GetState().Finished; }));
        searcher->WaitFor();
        return searcher;
    }
    std::vector<std::string> Of(const TranscriptFilter& filter) const
    {
        // Takes the object created last, so a test that calls Run several times reads the newest
        // searcher's transcript. At least one object must exist, or back() has nothing to return.
        return Install().CreatedObjects().back()->Transcript(filter);
    }
    ScriptedDriverInstall& Install() { return ScriptedDriverTest::Install(); }
    // Lets the const helper Of reach the accessor above. The cast is valid because the fixture
    // object itself is not const.
    const ScriptedDriverInstall& Install() const { return const_cast<SearcherTest*>(this)->Install(); }
    static TranscriptFilter CallsOnly()
    {
        TranscriptFilter f;
        f.Puts = false;
        return f;
    }
    static TranscriptFilter Only(std::vector<std::string> names)
    {
        TranscriptFilter f;
        f.Names = std::move(names);
        return f;
    }
    // Compares whole lines, result code included, so a refused "call LockPort -> 1" is not counted
    // as a successful lock.
    static int Count(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// The rates are not tried in numeric order: codes 6, 1, 7, 8, 9, 5, 3, 2 mean 115200, 4800,
// 230400, 460800, 921600, 57600, 19200 and 9600. The register answers at code 2, so the search
// stops there and codes 0 and 4 do not appear.
TEST_F(SearcherTest, TriesTheRatesInOrderUntilOneAnswers)
{
    auto searcher = Run(Register(3, 2));
    EXPECT_EQ(Of(Only({"BaudRate"})),
              Lines({"put BaudRate=6", "put BaudRate=1", "put BaudRate=7", "put BaudRate=8", "put BaudRate=9",
                     "put BaudRate=5", "put BaudRate=3", "put BaudRate=2"}));
    const TSearchState state = searcher->GetState();
    EXPECT_TRUE(state.Succeded);
    EXPECT_EQ(state.Text, "Кельво-Ф, COM3, 9600, ЗН: 0012345678");
    EXPECT_EQ(state.DeviceID, 19);
    EXPECT_EQ(searcher->GetName(), "Кельво-Ф");
    EXPECT_EQ(searcher->GetSerial(), "0012345678");
    // The search began with a rate of 0. The rate found is written back in bits per second, not as
    // its code 2.
    EXPECT_EQ(searcher->GetParams().Baudrate, 9600);
    const Lines calls = Of(CallsOnly());
    // Code 2 is the eighth rate tried, so there are eight locks. The equal number of unlocks shows
    // that the seven failed probes gave the port back as well.
    EXPECT_EQ(Count(calls, "call LockPort -> 0"), 8);
    EXPECT_EQ(Count(calls, "call UnlockPort -> 0"), 8);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "call Disconnect -> 0");
}

// Code 6 is the first rate tried and it answers, so the transcript holds a single probe. The
// comparison covers the order too: the 300 passed to SetParams is put first, and the probe then
// replaces it with 1000 and allows one send and one read.
TEST_F(SearcherTest, EachProbeSetsTheSearchLink)
{
    Run(Register(3, 6));
    EXPECT_EQ(Of(Only({"ConnectionType", "ProtocolType", "ComNumber", "Timeout", "SearchTimeout",
                     "MaxCommandSendCount", "MaxAnswerReadCount", "BaudRate", "PortNumber"})),
              Lines({"put PortNumber=3", "put Timeout=300", "put ConnectionType=0", "put ProtocolType=0",
                     "put ConnectionType=0", "put ProtocolType=0", "put ComNumber=3", "put Timeout=1000",
                     "put SearchTimeout=600", "put MaxCommandSendCount=1", "put MaxAnswerReadCount=1",
                     "put BaudRate=6"}));
}

TEST_F(SearcherTest, ACancelDuringTheThirdRateEndsTheSearch)
{
    std::shared_ptr<TKelvoSearchDevice> searcher;
    // The script is installed before the searcher exists, so it reaches it through this pointer.
    // It is atomic because the test sets it while the handler runs as part of the search. It must
    // be filled before Search, or the handler would load null.
    std::atomic<TKelvoSearchDevice*> self {nullptr};
    Install().ObjectPerCreation([&self](ScriptedDriver& d) {
        d.OnCall("GetDeviceMetrics", [&self](ScriptedDriver& s) {
            if (s.Int("BaudRate") == 7)
                self.load()->Stop();
            return -1;
        });
    });
    searcher = std::make_shared<TKelvoSearchDevice>();
    self = searcher.get();
    searcher->SetParams({.PortNumber = 3, .Baudrate = 0, .Timeout = 300, .PortPath = {}});
    searcher->Search();
    ASSERT_TRUE(WaitUntil([&] { return searcher->GetState().Finished; }));
    searcher->WaitFor();
    EXPECT_FALSE(searcher->GetState().Succeded);
    EXPECT_EQ(searcher->GetState().Text, "Поиск отменен");
    // Code 7 is third in the order 6, 1, 7. The probe during which Stop comes is still completed
    // and counted, but no fourth one begins.
    EXPECT_EQ(Count(Of(CallsOnly()), "call GetDeviceMetrics -> -1"), 3);
    // A new search starts afresh.
    searcher->Search();
    // The same script is still in place and calls Stop at code 7 again, so this second run asserts
    // nothing but that it reaches its end.
    ASSERT_TRUE(WaitUntil([&] { return searcher->GetState().Finished; }));
    // The handler refers to the local variable self, so the search has to be over before the test
    // returns.
    searcher->WaitFor();
}

TEST_F(SearcherTest, OutcomesOfOneProbe)
{
    const struct {
        const char* Name;
        std::function<void(ScriptedDriver&)> Script;
        bool Found;
        QString Text;
        QString Serial;
    } cases[] = {
        {"serial number unread",
         [](ScriptedDriver& d) {
             // A failed read of the serial number does not spoil the find: the register has
             // already answered GetDeviceMetrics, so it is listed with nothing after the last
             // colon.
             d.Set("UDescription", "Кельво-Ф").Results("ReadSerialNumber", {-3}).OnCall("ReadSerialNumber",
                 [](ScriptedDriver& s) { s.Set("ResultCodeDescription", "Нет связи"); return -3; });
         },
         true, "Кельво-Ф, COM3, 115200, ЗН: ", ""},
        {"the register's own error",
         [](ScriptedDriver& d) {
             d.Set("UDescription", "Кельво-Ф").Set("SerialNumber", "77");
             // A positive code is the register's own error, hence proof that something answered,
             // unlike the -1 of a dead link. The device counts as found, and the code is appended
             // to its text.
             d.Results("GetDeviceMetrics", {55});
         },
         true, "Кельво-Ф, COM3, 115200, ЗН: 77: 55, ", "77"},
        {"port locked",
         [](ScriptedDriver& d) { d.OnCall("LockPort", [](ScriptedDriver&) { return 1; }); }, false,
         "Не найдено", ""},
        {"nothing answers",
         [](ScriptedDriver& d) { d.OnCall("GetDeviceMetrics", [](ScriptedDriver&) { return -1; }); }, false,
         "Не найдено", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto searcher = Run(c.Script);
        const TSearchState state = searcher->GetState();
        EXPECT_EQ(state.Succeded, c.Found);
        // Only the beginning is compared, because the error case goes on with a description after
        // "55, ".
        EXPECT_TRUE(state.Text.startsWith(c.Text)) << state.Text.toStdString();
        EXPECT_EQ(searcher->GetSerial(), c.Serial);
        const Lines calls = Of(CallsOnly());
        // Unlocks must match the successful locks, whatever their number. With the port locked
        // elsewhere LockPort returns 1, so both counts are 0: a lock that was refused must not be
        // released.
        EXPECT_EQ(Count(calls, "call UnlockPort -> 0"),
                  static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                                 [](const std::string& l) { return l == "call LockPort -> 0"; })));
        EXPECT_EQ(calls.back(), "call Disconnect -> 0");
        // Ten rates are tried before giving up, so the count is 1 + 2 * 10 = 21. A refused lock
        // costs the same two calls per rate as a silent port.
        if (!c.Found) {
            // One on SetParams, two per rate: before the probe and after its failure.
            EXPECT_EQ(Count(calls, "call Disconnect -> 0"), 21);
        }
    }
}

class SearchPageTest : public WizardFixture {
protected:
    // From page 0 through the port type to the search page.
    TfmSearchDevice* Open()
    {
        Next();
        SelectRow("listBox", 0);
        Next();
        // The cast gives null when another page is shown. The EXPECT below does not stop the test,
        // so callers check the pointer again before using it.
        auto* page = qobject_cast<TfmSearchDevice*>(Shown());
        EXPECT_NE(page, nullptr);
        return page;
    }
    QListWidget* Devices() { return Control<QListWidget>("lvDevices"); }
    // Both conditions are needed. The searchers finish on their own, while the label and the rows
    // change on the page's next tick, so AllFinished alone can be true before the list is filled.
    bool Done(TfmSearchDevice* page) { return page->AllFinished() && Text("lblStatus") == "Поиск завершен"; }
};

TEST_F(SearchPageTest, NoPortsEndTheSearchAtTheFirstTick)
{
    Start();
    TfmSearchDevice* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Caption(), "Поиск устройств");
    EXPECT_TRUE(page->SearchDevices().empty());
    // Runs one tick by hand, so the test need not wait for it. With no searchers the search is
    // over at once: Start is offered again, and Next stays off because no device is there to pick.
    page->UpdateView();
    EXPECT_EQ(Text("lblStatus"), "Поиск завершен");
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_TRUE(Enabled("btnStart"));
    EXPECT_FALSE(Enabled("btnStop"));
    EXPECT_EQ(Devices()->count(), 0);
}

TEST_F(SearchPageTest, TwoPortsOneRegisterGiveOneSelectedRow)
{
    FakePorts fake({{"Serial (COM1)", "", "/dev/ttyS0"}, {"USB serial (COM2)", "USB\\VID_1FC9&PID_0083", "/dev/ttyACM0"},
                    {"Modem (COM3)", "USB\\VID_0E8D&PID_0003", "/dev/ttyACM1"}});
    Start();
    // Both searchers get this script, and the port number tells them apart: the one on COM1 gets
    // -1 at each rate, the one on COM2 succeeds at the first. It must be installed before Open,
    // which starts the search.
    Install().ObjectPerCreation(Register(2, 6));
    TfmSearchDevice* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SearchDevices().size(), 2u);   // the modem is skipped
    ASSERT_TRUE(WaitUntil([&] { return Done(page); }));
    ASSERT_EQ(Devices()->count(), 1);
    // The page's rows name the port by its system path, while a searcher given an empty PortPath
    // writes COM3 and the like.
    EXPECT_EQ(Devices()->item(0)->text(), "Кельво-Ф, /dev/ttyACM0, 115200, ЗН: 0012345678");
    EXPECT_TRUE(Devices()->item(0)->isSelected());
    EXPECT_TRUE(Enabled("btnNext"));
    // Later ticks list nothing twice.
    page->UpdateView();
    EXPECT_EQ(Devices()->count(), 1);
}

TEST_F(SearchPageTest, NextRefusesFirmwareBeforeTheTwentyFourthOfOctober2018)
{
    // One port is enough here, and the listing stays the same for both dates; the limit is
    // inclusive, so the 24th itself passes.
    FakePorts fake({{"USB serial (COM2)", "", "/dev/ttyACM0"}});
    const struct {
        int Day;
        bool Accepted;
    } cases[] = {{23, false}, {24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Day);
        Start();
        Install().ObjectPerCreation(Register(2, 6));
        Script().Set("ECRSoftDate", EncodeDateTime({2018, 10, c.Day})).Set("ModelParamValue", 0);
        TfmSearchDevice* page = Open();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Done(page) && Devices()->count() == 1; }));
        // The search is done, so the per-object script is withdrawn and the recorder emptied; the
        // transcript then begins with the press of Next.
        Install().ObjectPerCreation({});
        Recorder().Clear();
        // Errors are counted relative to this point, so those of the previous pass do not matter.
        const qsizetype errorsBefore = Errors().size();
        Next();
        // Next points the wizard's driver at the device found, COM2 at code 6, and reads its
        // status for the firmware date. The calls up to the second Disconnect are the same for
        // both dates, so a refusal also leaves the driver disconnected.
        Lines expected {"call Disconnect -> 0", "put ConnectionType=0", "put ProtocolType=0",
                        "put ComNumber=2",      "put BaudRate=6",       "put Timeout=1000",
                        "call GetECRStatus -> 0", "call Disconnect -> 0"};
        // The work-type page follows and asks whether the register has an OFD table.
        if (c.Accepted)
            expected.insert(expected.end(),
                            {"put ModelParamNumber=73", "call ReadModelParamValue -> 0", "call Disconnect -> 0"});
        EXPECT_EQ(Transcript(), expected);
        if (c.Accepted) {
            EXPECT_EQ(Errors().size(), errorsBefore);
            EXPECT_EQ(Controller()->KKTName, "Кельво-Ф");
            EXPECT_EQ(Controller()->KKTSN, "0012345678");
            EXPECT_NE(Shown(), page);
        } else {
            ASSERT_EQ(Errors().size(), errorsBefore + 1);
            EXPECT_EQ(Errors().back(), QStringLiteral("Прошивка ККТ устарела (%1).\r\n Требуется обновить прошивку")
                                           .arg(rtl::DateTimeToStr(EncodeDateTime({2018, 10, 23}))));
            EXPECT_EQ(Shown(), page);
        }
        CloseAndFree();
    }
}

// Every way off the page stops the probes; the window then frees at once.
TEST_F(SearchPageTest, LeavingMidSearchStopsTheSearchers)
{
    FakePorts fake({{"Serial (COM1)", "", "/dev/ttyS0"}, {"Serial (COM2)", "", "/dev/ttyS1"}});
    const char* ways[] = {"Home", "Back", "Close"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Start();
        // Holds both probes inside GetDeviceMetrics, so the search is certainly under way when the
        // page is left.
        std::atomic<bool> release {false};
        Install().ObjectPerCreation([&release](ScriptedDriver& d) {
            d.OnCall("GetDeviceMetrics", [&release](ScriptedDriver&) {
                while (!release)
                    std::this_thread::yield();
                return -1;
            });
        });
        TfmSearchDevice* page = Open();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->SearchDevices().size(), 2u);
        const std::string w = way;
        if (w == "Home")
            Home();
        else if (w == "Back")
            Back();
        else
            Window().close();
        if (w != "Close") {
            EXPECT_NE(Shown(), page);
        }
        // The probes are released only after the page has been left. Leaving therefore must not
        // wait for them, or the test would hang above and not get here.
        release = true;
        ASSERT_TRUE(WaitUntil([&] { return page->AllFinished(); }));
        for (const ISearchDevicePtr& s : page->SearchDevices())
            EXPECT_EQ(s->GetState().Text, "Поиск отменен");
        // The handler refers to this pass's release variable, so it is withdrawn before the
        // variable goes out of scope.
        Install().ObjectPerCreation({});
        CloseAndFree();
    }
}

class SimulatedSearchTest : public SimulatedWizardFixture {};

TEST_F(SimulatedSearchTest, TheBenchListsTheRegisterAndNextLeadsOn)
{
    // Two ports are added to the one the bench already has, which makes three searchers. The
    // setting must be in place before the page lists its ports, and it goes away with the
    // variable.
    ScopedEnv ports("KELVO_SIMSERIALPORTS", "2,3");
    Start();
    Next();
    SelectRow("listBox", 0);
    Next();
    auto* page = qobject_cast<TfmSearchDevice*>(Shown());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SearchDevices().size(), 3u);
    // The limit is longer than the default because the two silent ports run through their rates
    // before the status changes.
    ASSERT_TRUE(WaitUntil([&] { return page->AllFinished() && Text("lblStatus") == "Поиск завершен"; }, 20000));
    auto* list = Control<QListWidget>("lvDevices");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().contains(", COM1, 115200, ЗН: ")) << list->item(0)->text().toStdString();
    Next();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
    EXPECT_NE(Shown(), page);
    EXPECT_FALSE(Controller()->KKTName.isEmpty());
    // Next has moved the wizard's own driver to the port of the chosen row.
    EXPECT_EQ(WizardDriver->ComNumber(), 1);
}

} // namespace
