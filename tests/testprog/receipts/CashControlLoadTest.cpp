// The listener page under load on loopback: many TCP clients one after
// another, and a long run of datagrams. Counts are exact; live socket
// objects are counted rather than memory measured.

#include "testprog/receipts/fmuCashControl.h"

#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <set>

namespace {

constexpr int TcpClients = 1000;
// Clients connecting but not yet accepted: the listener's backlog is 5.
constexpr int ConnectingAtOnce = 4;
// Keep this a multiple of DatagramBatch: the sender tests the total only between batches, so the
// run ends at exactly 100000 after 1000 of them.
constexpr int Datagrams = 100000;
// The kernel's default receive queue holds some 250 short datagrams; the
// sender waits for the page after each batch, so it drops none.
constexpr int DatagramBatch = 100;

// Raises the limit on open files and notes how many socket objects exist before a port is opened,
// so that a test can show that closing the port leaves none behind.
class CashControlLoadTest : public PageTest<TfmCashControl> {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so socket objects it may create belong to the baseline taken
        // at the end.
        PageTest<TfmCashControl>::SetUp();
        // Closed clients may wait for their deletion a moment.
        rlimit files{};
        // A process may raise its soft limit up to the hard one without special rights. The new
        // limit holds for the whole process, so it outlasts this test.
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        FObjectsBefore = TCustomWSocket::LiveSocketObjects();
    }

    // Opens port "0", for which the system picks a free port, and returns the number read back
    // from the listening socket.
    quint16 OpenPort(bool Udp)
    {
        SetChecked(Udp ? "rbUDP" : "rbTCP", true);
        SetText("edtPort", "0");
        Click("btnOpenPort");
        TCustomWSocket* server = Udp ? static_cast<TCustomWSocket*>(Page().UDPServer()) : Page().TCPServer();
        return static_cast<quint16>(server->SocketToPort(server->LocalSocket()).toUInt());
    }

    // Waits for the count to reach Expected, but returns the count found last, so that after a
    // timeout the caller's EXPECT_EQ prints the real number.
    int LiveObjectsSettled(int Expected)
    {
        WaitUntil([&] {
            // Objects given to deleteLater live on until their DeferredDelete event is delivered,
            // so the events are delivered by hand on each check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TCustomWSocket::LiveSocketObjects() == Expected;
        });
        return TCustomWSocket::LiveSocketObjects();
    }

    int FObjectsBefore = 0;
};

} // namespace

TEST_F(CashControlLoadTest, ThousandTcpClientsEachSendALineAndClose)
{
    const quint16 port = OpenPort(false);
    // The handlers below capture these counters by reference; the wait for clientsAlive to reach 0
    // makes sure no client is left to touch them.
    int started = 0;
    int accepted = 0;
    int clientsAlive = 0;
    // Counted on the server, because a client may report itself connected while its connection
    // still waits in the listener's backlog.
    Page().TCPServer()->OnAccept = [&](TCustomWSocket*, TSocket) { ++accepted; };
    auto startClient = [&] {
        auto* client = new QTcpSocket;
        ++clientsAlive;
        const QByteArray line = "line " + QByteArray::number(started++) + "\r\n";
        // disconnectFromHost closes only after pending data is written, so the line is not cut
        // off. The client and its line are captured by value, since startClient has returned by
        // then.
        QObject::connect(client, &QTcpSocket::connected, client, [client, line] {
            client->write(line);
            client->disconnectFromHost();
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QObject::destroyed, [&clientsAlive] { --clientsAlive; });
        client->connectToHost(QHostAddress::LocalHost, port);
    };
    const bool done = WaitUntil(
        [&] {
            // Tops up the clients on each check. With 10 started and 7 accepted one more is
            // started; then 11 - 7 = 4 and the loop stops.
            while (started < TcpClients && started - accepted < ConnectingAtOnce)
                startClient();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Lines arriving is not enough: the server must also have dropped its clients and the
            // test's own sockets must be deleted, or the object counts below would be too early.
            return Page().LineCount() == TcpClients && Page().TCPServer()->Clients().Count() == 0
                   && clientsAlive == 0;
        },
        120000);
    ASSERT_TRUE(done) << "lines " << Page().LineCount() << ", clients " << Page().TCPServer()->Clients().Count();

    EXPECT_EQ(accepted, TcpClients);
    EXPECT_EQ(Text("lblLineCount"), QString::number(TcpClients));
    const QStringList lines = Memo();
    // A thousand lines that are also a thousand different lines: none was lost, doubled or joined
    // to another.
    const std::set<QString> distinct(lines.begin(), lines.end());
    EXPECT_EQ(lines.size(), TcpClients);
    EXPECT_EQ(distinct.size(), static_cast<size_t>(TcpClients));
    EXPECT_EQ(distinct.count("line 999"), 1u);
    EXPECT_TRUE(Errors().isEmpty());
    // Only the listener is left.
    EXPECT_EQ(LiveObjectsSettled(FObjectsBefore + 1), FObjectsBefore + 1);
    Click("btnClosePort");
    EXPECT_EQ(LiveObjectsSettled(FObjectsBefore), FObjectsBefore);
}

TEST_F(CashControlLoadTest, HundredThousandDatagramsAreCountedExactly)
{
    // With the display off the memo stays empty, so the run tests counting alone.
    SetChecked("chbShowData", false);
    const quint16 port = OpenPort(true);
    QUdpSocket sender;
    int sent = 0;
    while (sent < Datagrams) {
        // i limits the batch while sent numbers the packets through the whole run. Each packet
        // ends in one line break and counts as one line.
        for (int i = 0; i < DatagramBatch; ++i, ++sent)
            ASSERT_GT(sender.writeDatagram("packet " + QByteArray::number(sent) + "\r\n", QHostAddress::LocalHost, port),
                      0);
        // Waiting for "at least" lets an overcount through at once; the exact comparison after the
        // loop then catches it.
        ASSERT_TRUE(WaitUntil([&] { return Page().LineCount() >= sent; })) << Page().LineCount() << " of " << sent;
    }
    EXPECT_EQ(Page().LineCount(), Datagrams);
    EXPECT_EQ(Text("lblLineCount"), QString::number(Datagrams));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
    Click("btnClosePort");
    EXPECT_EQ(LiveObjectsSettled(FObjectsBefore), FObjectsBefore);
}
