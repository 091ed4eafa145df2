// The registers' network announcements, their listener on loopback, the IP
// address edit and the TCP connection page.

#include "tests/support/WaitUntil.h"
#include "tests/support/WizardFixture.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/PageClasses.h"
#include "wizard/TCPDeviceSearch.h"
#include "wizard/fmuTCPParams.h"

#include <QHostAddress>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>

namespace {

// A refused row leaves its expected fields blank, since they are compared only when a result came
// back. The rows fix the limits: ports 1 and 65535 pass while 0 and 65536 fail, the address must
// be four numbers up to 255 and not a host name, and a serial may not be empty or hold a blank.
// The last row is well formed but for its 600 trailing blanks; blanks after the port are accepted
// in an earlier row, so it is the length that gets it refused.
TEST(Announcement, ParsedAsTheRegisterWritesIt)
{
    const struct {
        QByteArray Datagram;
        bool Accepted;
        const char* Serial;
        const char* IP;
        int Port;
    } cases[] = {
        {"SN=0012345678;IP=192.168.1.20; port=7778", true, "0012345678", "192.168.1.20", 7778},
        {"", false, "", "", 0},
        {"IP=192.168.1.20; port=7778", false, "", "", 0},
        {"SN=0012345678;IP=192.168.1.20", false, "", "", 0},
        {"SN=0012345678; port=7778", false, "", "", 0},
        {"SN=0012345678;IP=192.168.1.20; port=77x8", false, "", "", 0},
        // Without a ";" the serial runs on and is no serial.
        {"SN=0012345678IP=192.168.1.20 port=7778", false, "", "", 0},
        {"SN=\xC0\xC1;IP=192.168.1.20; port=7778", false, "", "", 0},
        {"SN=00123\xFF;IP=192.168.1.20; port=7778", false, "", "", 0},
        // The keys are found first where they first stand.
        {"SN=IPport;IP=10.0.0.1; port=1", true, "IPport", "10.0.0.1", 1},
        // A key only inside the serial is gone from the shortened text.
        {"SN=IP12;X=10.0.0.1; port=7778", false, "", "", 0},
        {"SN=port1;IP=10.0.0.1;X=7778", false, "", "", 0},
        {"SN=0012345678;IP=10.0.0.1;  port=  7778  ", true, "0012345678", "10.0.0.1", 7778},
        {"SN= 12;IP=10.0.0.1; port=7778", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=0", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=65536", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=-5", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=99999999999", false, "", "", 0},
        {"SN=12;IP=10.0.0.256; port=7778", false, "", "", 0},
        {"SN=12;IP=register.local; port=7778", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=65535", true, "12", "10.0.0.1", 65535},
        {"SN=;IP=10.0.0.1; port=7778", false, "", "", 0},
        {"SN=12;IP=10.0.0.1; port=7778" + QByteArray(600, ' '), false, "", "", 0},
    };
    for (const auto& c : cases) {
        // Cut to 60 bytes so that the padded row does not flood the failure message.
        SCOPED_TRACE(c.Datagram.left(60).toStdString());
        const std::optional<TAnnouncement> a = ParseAnnouncement(c.Datagram);
        ASSERT_EQ(a.has_value(), c.Accepted);
        if (a) {
            EXPECT_EQ(a->Serial, c.Serial);
            EXPECT_EQ(a->IP, c.IP);
            EXPECT_EQ(a->Port, c.Port);
        }
    }
}

TEST(Announcement, ItemsLeaveTheirListWhenFreed)
{
    // Deleting an item takes it out of its list, so no dangling pointer stays behind: the count
    // falls from 2 to 1 and index 0 then gives serial "2".
    TTCPSearchItems items;
    TTCPSearchItem* first = items.Add("1", "10.0.0.1", 1);
    items.Add("2", "10.0.0.2", 2);
    EXPECT_EQ(items.FindBySerial("2")->Port(), 2);
    EXPECT_EQ(items.FindBySerial("3"), nullptr);
    delete first;
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetItem(0)->Serial(), "2");
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

// Sends real datagrams over loopback to a search without any page. They arrive asynchronously, so
// the tests wait for the result instead of checking right after sending.
class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    void Send(const QByteArray& datagram, quint16 port)
    {
        // writeDatagram gives -1 on failure, which differs from the size too. The assertion leaves
        // only this helper; the calling test is marked failed but runs on.
        ASSERT_EQ(FSender.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
    }
    QUdpSocket FSender;
};

TEST_F(ListenerTest, EachSerialOncePerActivation)
{
    // Port 0 lets the system pick a free port, so the number to send to is known only after Start,
    // through LocalPort.
    TTCPDeviceSearch search(0);
    std::vector<QString> found;
    search.OnFound = [&](TTCPSearchItem* item) { found.push_back(item->Serial() + " " + item->IP()); };
    ASSERT_TRUE(search.Start()) << search.ErrorString().toStdString();
    Send("SN=0012345678;IP=127.0.0.1; port=7778", search.LocalPort());
    Send("SN=0012345678;IP=10.0.0.9; port=7779", search.LocalPort());
    Send("garbage", search.LocalPort());
    Send("SN=0099;IP=127.0.0.1; port=7778", search.LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return found.size() == 2; }));
    EXPECT_EQ(found, (std::vector<QString>{"0012345678 127.0.0.1", "0099 127.0.0.1"}));
    // Stop empties the items, and with them the memory of serials already seen, so the next Start
    // reports the same serial anew. The vector is not cleared, hence the wait for 3. The port is
    // read again because a new bind to port 0 may give another one.
    search.Stop();
    EXPECT_EQ(search.Items().Count(), 0);
    ASSERT_TRUE(search.Start());
    Send("SN=0012345678;IP=127.0.0.1; port=7778", search.LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return found.size() == 3; }));
    EXPECT_EQ(found.back(), "0012345678 127.0.0.1");
}

TEST_F(ListenerTest, ATakenPortFailsTheStart)
{
    // The holder keeps its port for the whole test, so the search is given a number it cannot
    // bind.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    TTCPDeviceSearch search(holder.localPort());
    EXPECT_FALSE(search.Start());
    EXPECT_FALSE(search.Active());
    EXPECT_FALSE(search.ErrorString().isEmpty());
}

TEST(IPAddressEdit, OctetsAndBadText)
{
    TestApplication();
    TIPAddressEdit edit;
    edit.setText("192.168.1.2");
    EXPECT_EQ(edit.Octet(0), 192);
    EXPECT_EQ(edit.Octet(3), 2);
    EXPECT_TRUE(edit.IsComplete());
    // Octets count from 0, and a value above 255 is clamped: 300 in the third becomes 255.
    edit.SetOctet(2, 300);
    EXPECT_EQ(edit.text(), "192.168.255.2");
    edit.setText("LocalHost");
    EXPECT_EQ(edit.text(), "127.0.0.1");
    for (const char* bad : {"local host", "1.2.3", "1.2.3.4.5", "256.1.1.1", ""}) {
        edit.setText(bad);
        EXPECT_EQ(edit.text(), "0.0.0.0") << bad;
    }
    // Typing cannot make a wrong address.
    edit.clear();
    // Key by key: after "10." the "a" is dropped, "30" stands and another 0 would make 300, so it
    // is dropped too. The dot after the 1 would open a fifth octet; without it the 7 joins the 1
    // and gives 17.
    QTest::keyClicks(&edit, "10.a300.0.1.7");
    EXPECT_EQ(edit.text(), "10.30.0.17");   // "a", the 0 of 300 and a fifth dot refused
}

// Takes the wizard to the TCP page with a scripted driver, whose calls can be compared as a
// transcript.
class TCPPageTest : public WizardFixture {
protected:
    // Walks from the first page, so Start must have been called. If another page shows, the
    // failure is recorded and null returned; callers must check the pointer before using it.
    TfmTCPParams* Open()
    {
        Next();
        SelectRow("listBox", 1);
        Next();
        auto* page = qobject_cast<TfmTCPParams*>(Shown());
        EXPECT_NE(page, nullptr);
        return page;
    }
    QTreeWidget* List() { return Control<QTreeWidget>("ListView"); }
    void Send(const QByteArray& datagram, quint16 port)
    {
        ASSERT_EQ(FSender.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
    }
    QUdpSocket FSender;
};

TEST_F(TCPPageTest, ShowsTheDriversAddressAndListsAnnouncedRegisters)
{
    // Set before the page opens, because the page takes its first address and port from the
    // driver.
    Script().Set("ComputerName", "10.1.2.3").Set("TCPPort", 7778);
    Start();
    TfmTCPParams* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Caption(), "Параметры подключения по TCP");
    EXPECT_EQ(Text("edtIP"), "10.1.2.3");
    EXPECT_EQ(Text("edtTCPPort"), "7778");
    // Filled fields are not enough: Next stays off until a link check succeeds.
    EXPECT_FALSE(Enabled("btnNext"));
    ASSERT_TRUE(page->Search().Active());
    EXPECT_TRUE(Control("gifProgress")->isVisible());
    // Address and port both differ from the driver's, so selecting the row must visibly change
    // both fields.
    Send("SN=0012345678;IP=192.168.1.20; port=7779", page->Search().LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return List()->topLevelItemCount() == 1; }));
    QTreeWidgetItem* row = List()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "0012345678");
    EXPECT_EQ(row->text(1), "192.168.1.20");
    EXPECT_EQ(row->text(2), "7779");
    List()->setCurrentItem(row);
    EXPECT_EQ(Text("edtIP"), "192.168.1.20");
    EXPECT_EQ(Text("edtTCPPort"), "7779");
    // Back and a new visit list it again.
    Back();
    // Leaving the page stops the listener, though the page object lives on and is shown again on
    // the next visit.
    EXPECT_FALSE(page->Search().Active());
    SelectRow("listBox", 1);
    Next();
    ASSERT_EQ(Shown(), page);
    // The new visit starts with an empty list, and the same serial is accepted again below.
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    Send("SN=0012345678;IP=192.168.1.20; port=7779", page->Search().LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return List()->topLevelItemCount() == 1; }));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TCPPageTest, TheLinkCheck)
{
    // The failing case comes first and the successful one last, because the checks after the loop
    // need the name, the serial and the enabled Next of a successful round.
    const struct {
        const char* Name;
        int Status;
        QString Info;
        bool NextOn;
    } cases[] = {
        {"no link", -1, "Нет связи с устройством", false},
        {"found", 0, "Найдено устройство Кельво-Ф, Зав. номер: 0012345678\r\nДля продолжения нажмите \"Далее\"", true},
    };
    // The work-type page after it reads model parameter 73.
    Script().Set("UDescription", " Кельво-Ф ").Set("SerialNumber", "0012345678 ").Set("ModelParamValue", 0);
    Start();
    ASSERT_NE(Open(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Script().Results("GetECRStatus", {c.Status});
        Control<TIPAddressEdit>("edtIP")->setText("127.0.0.1");
        SetText("edtTCPPort", "7778");
        // Cleared after the fields are filled, so the transcript holds only what the click itself
        // causes.
        Recorder().Clear();
        Click("btnCheckConnection");
        EXPECT_EQ(Text("lblInfo"), c.Info);
        EXPECT_EQ(Enabled("btnNext"), c.NextOn);
        // The transcript is compared as a whole, so order counts: the connection properties are
        // put before the status is asked.
        Lines expected {"put ConnectionType=6", "put ProtocolType=0", "put ComputerName=127.0.0.1",
                        "put UseIPAddress=false", "put TCPPort=7778", "put TCPConnectionTimeout=2000",
                        "call GetECRStatus -> " + std::to_string(c.Status)};
        // The serial is read only once the device has answered.
        if (c.Status == 0)
            expected.push_back("call ReadSerialNumber -> 0");
        // The connection is closed after a failed check as well as after a good one.
        expected.push_back("call Disconnect -> 0");
        EXPECT_EQ(Transcript(), expected);
    }
    // The scripted name and serial carry blanks at their ends; the controller holds them trimmed.
    EXPECT_EQ(Controller()->KKTName, "Кельво-Ф");
    EXPECT_EQ(Controller()->KKTSN, "0012345678");
    Next();
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmSelectWorkType);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TCPPageTest, ATakenPortLeavesThePageWorking)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0));
    // Must precede the opening of the page, which starts the listener on this port.
    SetAnnouncementPort(holder.localPort());
    Start();
    TfmTCPParams* page = Open();
    ASSERT_NE(page, nullptr);
    // A taken port is no wizard error: the page tells of it in its own label, and an address
    // entered by hand can still be checked.
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_FALSE(page->Search().Active());
    EXPECT_EQ(Text("lblInfo"),
              QStringLiteral("Поиск устройств в сети недоступен: UDP-порт %1 занят").arg(holder.localPort()));
    Control<TIPAddressEdit>("edtIP")->setText("127.0.0.1");
    Click("btnCheckConnection");
    EXPECT_TRUE(Enabled("btnNext"));
}

TEST_F(TCPPageTest, ABurstOfAnnouncementsListsAtMostTheBound)
{
    Start();
    TfmTCPParams* page = Open();
    ASSERT_NE(page, nullptr);
    const quint16 port = page->Search().LocalPort();
    for (int i = 0; i < 5000; ++i) {
        QByteArray datagram;
        // One datagram in four is valid, 1250 of the 5000, each with its own serial, so repeats
        // cannot be what keeps the list short. The others are overlong, have a bad port or carry
        // no keys.
        switch (i % 4) {
        case 0: datagram = "SN=" + QByteArray::number(i) + ";IP=10.0.0.1; port=7778"; break;
        case 1: datagram = QByteArray(700, 'S'); break;
        case 2: datagram = "SN=" + QByteArray::number(i) + ";IP=10.0.0.1; port=x"; break;
        default: datagram = QByteArray::number(i); break;
        }
        Send(datagram, port);
        // Lets the listener read between batches; otherwise the socket's buffer could fill and
        // most of the burst be lost.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    // Whatever loopback dropped, the list fills up to the bound at most.
    WaitUntil([&] { return List()->topLevelItemCount() >= MaxAnnouncedDevices; }, 3000);
    // UDP may lose datagrams, so no exact count can be asked for, and the result of the wait is
    // left unchecked for the same reason.
    EXPECT_GT(List()->topLevelItemCount(), 0);
    EXPECT_LE(List()->topLevelItemCount(), MaxAnnouncedDevices);
    EXPECT_TRUE(Errors().isEmpty());
}

// The same page with the simulated driver in place of scripted results, so the address and port
// entered decide whether the check succeeds.
class SimulatedTCPTest : public SimulatedWizardFixture {
protected:
    QUdpSocket FSender;
};

TEST_F(SimulatedTCPTest, TheRegisterAnswersAtItsAddressOnly)
{
    Start();
    Next();
    SelectRow("listBox", 1);
    Next();
    auto* page = qobject_cast<TfmTCPParams*>(Shown());
    ASSERT_NE(page, nullptr);
    // The driver's "localhost" shows as its address, and answers.
    EXPECT_EQ(Text("edtIP"), "127.0.0.1");
    EXPECT_EQ(Text("edtTCPPort"), "7778");
    const struct {
        const char* IP;
        const char* Port;
        bool Answers;
    } cases[] = {{"127.0.0.1", "7778", true}, {"127.0.0.1", "7779", false}, {"10.9.9.9", "7778", false}};
    // The good address comes first, so the two rounds after it, wrong port and then wrong IP, also
    // show that a failed check switches Next off again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.IP) + ":" + c.Port);
        Control<TIPAddressEdit>("edtIP")->setText(c.IP);
        SetText("edtTCPPort", c.Port);
        Click("btnCheckConnection");
        EXPECT_EQ(Text("lblInfo").startsWith("Найдено устройство "), c.Answers) << Text("lblInfo").toStdString();
        EXPECT_EQ(Enabled("btnNext"), c.Answers);
    }
    // A register announced by hand fills the fields.
    FSender.writeDatagram("SN=0012345678;IP=127.0.0.1; port=7778", QHostAddress::LocalHost, page->Search().LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return Control<QTreeWidget>("ListView")->topLevelItemCount() == 1; }));
    Control<QTreeWidget>("ListView")->setCurrentItem(Control<QTreeWidget>("ListView")->topLevelItem(0));
    Click("btnCheckConnection");
    EXPECT_TRUE(Enabled("btnNext"));
    Next();
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

} // namespace
