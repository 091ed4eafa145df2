// The listeners on loopback: every server opens port "0", so the system
// picks a free port and runs never collide; waits are bounded.

#include "testprog/frame/WSockets.h"

#include "foundation/LogFile.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <netdb.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests open on port "0", so the real port has to be read back from the bound socket. Text
// that is no number turns into 0, which no bound server can have.
quint16 PortOf(const TCustomWSocket& Server)
{
    return static_cast<quint16>(Server.SocketToPort(Server.LocalSocket()).toUInt());
}

// Pumps events, deferred deletions included, until Done holds.
template <class Done>
bool Settle(Done&& done)
{
    // An object handed to deleteLater goes only when its DeferredDelete event is delivered, so
    // each try sends those events before it looks at the condition.
    return WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done();
    });
}

// Being connected here means only that the handshake is done; the server takes the client up
// later, when events are pumped. A test that needs the client in Clients() must wait for it. The
// check is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
std::unique_ptr<QTcpSocket> ConnectTo(quint16 Port)
{
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, Port);
    EXPECT_TRUE(client->waitForConnected(5000));
    return client;
}

// Wraps each test in a count of live socket objects, so a server or client socket that outlives
// its test fails that test. The count is compared with the one at the start rather than with zero.
class WSocketsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FObjectsBefore = TCustomWSocket::LiveSocketObjects();
    }
    void TearDown() override
    {
        // The test's local servers are already destroyed at this point, but their socket objects
        // may still await deferred deletion; hence a wait and not a single comparison.
        EXPECT_TRUE(Settle([this] { return TCustomWSocket::LiveSocketObjects() == FObjectsBefore; }));
    }

    // A listening server of kind T on a port the system picks.
    template <class T>
    std::unique_ptr<T> Listening()
    {
        // Open works at once: the state is checked without any events pumped in between. The
        // caller owns the server, and its handlers can be set afterwards because no event is
        // delivered until the test pumps.
        auto server = std::make_unique<T>();
        server->setPort("0");
        server->Open();
        EXPECT_EQ(server->SocketState(), ssListening);
        return server;
    }

    // GoogleTest builds a new fixture for each test, so the messages kept here start empty and
    // belong to one test.
    RecordingReporter FReporter;
    int FObjectsBefore = 0;
};

// Needs two servers of the same kind, with the first kept open while the second tries its port.
// Run for TCP and UDP alike, as both must fail with the same error and recover in the same way.
template <class T>
void ExpectPortInUseRefusedThenFreePortOpens()
{
    T first;
    first.setPort("0");
    first.Open();
    const QString port = first.SocketToPort(first.LocalSocket());
    ASSERT_FALSE(port.isEmpty());

    T second;
    second.setPort(port);
    try {
        second.Open();
        ADD_FAILURE() << "a port in use was opened";
    } catch (const ESocketError& e) {
        // The code is the Winsock number and the text goes with it, whatever errno the system
        // itself uses for this failure.
        EXPECT_STREQ(e.what(), "Address already in use");
        EXPECT_EQ(e.Code(), 10048);
    }
    // A refused open must leave nothing half done: no socket is held and the state is closed, yet
    // the error stays readable after the exception has gone.
    EXPECT_EQ(second.SocketState(), ssClosed);
    EXPECT_EQ(second.LastError(), 10048);
    EXPECT_EQ(second.LocalSocket(), InvalidSocket);

    // The same object is opened again, so the failure must not block a later Open with another
    // port.
    second.setPort("0");
    second.Open();
    EXPECT_EQ(second.SocketState(), ssListening);
}

} // namespace

TEST_F(WSocketsTest, StartsClosedWithItsOwnStartUpValues)
{
    TTCPServer server;
    EXPECT_EQ(server.SocketState(), ssClosed);
    EXPECT_EQ(server.LocalSocket(), InvalidSocket);
    EXPECT_EQ(server.Version(), "1.1");
    EXPECT_GT(server.MaxSockets(), 0);
    // The largest UDP payload over IPv4: 65535 bytes less 20 for the IP header and 8 for the UDP
    // header gives 65507.
    EXPECT_EQ(server.MaxUDPSize(), 65507);
    EXPECT_FALSE(server.LocalHostName().isEmpty());
    EXPECT_LE(server.LocalHostName().size(), 128);
}

TEST_F(WSocketsTest, SecondOpenDoesNothingAndCloseTwiceToo)
{
    auto server = Listening<TTCPServer>();
    const TSocket listener = server->LocalSocket();
    EXPECT_NE(listener, InvalidSocket);
    EXPECT_NE(PortOf(*server), 0);
    EXPECT_EQ(server->SocketToAddress(listener), "0.0.0.0");
    // Opening again on port "0" would bring a new socket and most likely another port, so an
    // unchanged socket shows that the call was ignored.
    server->Open();
    EXPECT_EQ(server->LocalSocket(), listener);
    server->Close();
    server->Close();
    EXPECT_EQ(server->SocketState(), ssClosed);
    EXPECT_EQ(server->LocalSocket(), InvalidSocket);
}

TEST_F(WSocketsTest, PortInUseIsRefusedAndAFreePortThenOpens)
{
    ExpectPortInUseRefusedThenFreePortOpens<TTCPServer>();
    ExpectPortInUseRefusedThenFreePortOpens<TUDPServer>();
}

TEST_F(WSocketsTest, BadPortTextsRaiseTheConversionErrorAndLeaveTheServerClosed)
{
    // A number past 65535 would otherwise wrap round to another port.
    for (const char* port : {"abc", "65536", "70000", "-1", "", "4000x"}) {
        TTCPServer server;
        // Cut to 16 bits, "65536" would become 0, "70000" 4464 and "-1" 65535, all of them usable
        // ports. "4000x" shows that trailing text is refused instead of being dropped.
        server.setPort(port);
        try {
            server.Open();
            ADD_FAILURE() << port << " opened";
        } catch (const EConvertError& e) {
            // The message quotes the port text as it was set, so the empty one gives a pair of
            // quotes with nothing between them.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(port) + "' is not a valid integer value");
        }
        EXPECT_EQ(server.SocketState(), ssClosed) << port;
    }
    TUDPServer udp;
    TSockAddrIn address;
    // The address helpers work on a server that was never opened. Spaces around the number are
    // accepted, and the port is kept in host byte order, so it compares directly with 4000.
    ASSERT_TRUE(udp.GetAnySockAddrIn(" 4000 ", address));
    EXPECT_EQ(address.Port, 4000);
    ASSERT_TRUE(udp.GetBroadcastSockAddrIn("65535", address));
    EXPECT_EQ(TCustomWSocket::SockAddrInToAddress(address), "255.255.255.255");
    EXPECT_EQ(TCustomWSocket::SockAddrInToPort(address), "65535");
    ASSERT_TRUE(udp.GetSockAddrIn("10.1.2.3", "17", address));
    EXPECT_EQ(TCustomWSocket::SockAddrInToAddress(address), "10.1.2.3");
    // A bad address is answered with false, not with an exception. 300 is too large for one part
    // of a dotted address, and a host name is not looked up.
    EXPECT_FALSE(udp.GetSockAddrIn("10.1.2.300", "17", address));
    EXPECT_FALSE(udp.GetSockAddrIn("localhost", "17", address));
}

TEST_F(WSocketsTest, PortMayBeAServiceName)
{
    // The lookup only tells whether the system knows the service. Its port field is in network
    // byte order, so the test compares with 80 and not with that field.
    servent* known = ::getservbyname("http", "tcp");
    if (!known)
        GTEST_SKIP() << "this system has no services file";
    TTCPServer server;
    TSockAddrIn address;
    ASSERT_TRUE(server.GetAnySockAddrIn("http", address));
    EXPECT_EQ(address.Port, 80);
}

TEST_F(WSocketsTest, ErrorTexts)
{
    // Codes without a text of their own share the fallback, and that covers gaps between known
    // codes as well: 10072 lies between 10059 and 10093 and still gets it.
    struct {
        int Code;
        const char* Text;
    } const cases[] = {
        {0, "Not a Winsock error"},
        {10004, "Interrupted system call"},
        {10040, "Message too long"},
        {10048, "Address already in use"},
        {10055, "No buffer space available"},
        {10059, "Too many references:can't splice"},
        {10093, "Winsock not initialized"},
        {11004, "Valid name, no data record of requested type"},
        {10072, "Not a Winsock error"},
        {-1, "Not a Winsock error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCustomWSocket::ErrorDesc(c.Code), c.Text) << c.Code;
    TUDPServer server;
    EXPECT_EQ(server.LastErrorDesc(), "Not a Winsock error");
    try {
        // SocketError stores the code as well as throwing it, so LastError still gives 10054 after
        // the catch.
        server.SocketError(10054);
    } catch (const ESocketError& e) {
        EXPECT_STREQ(e.what(), "Connection reset by peer");
    }
    EXPECT_EQ(server.LastError(), 10054);
}

TEST_F(WSocketsTest, ClientList)
{
    TClientList list;
    list.Add(7);
    list.Add(9);
    list.Add(7);
    EXPECT_EQ(list.Count(), 3);
    // Duplicates are kept and Delete takes only the first match, so 7, 9, 7 becomes 9, 7. Deleting
    // 42, which is not in the list, changes nothing.
    list.Delete(7);
    list.Delete(42);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Sockets(0), 9);
    EXPECT_EQ(list.IndexOf(7), 1);
    EXPECT_EQ(list.IndexOf(42), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(WSocketsTest, ThreeThousandBytesGiveTwoEventsOfAtMost2048)
{
    auto server = Listening<TTCPServer>();
    std::vector<int> reads;
    QByteArray received;
    // The handler reads once per event. What a read leaves behind must therefore raise another
    // event, or the last 952 of the 3000 bytes would never arrive.
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        const QByteArray data = server->Read(Socket);
        reads.push_back(static_cast<int>(data.size()));
        received += data;
    };
    auto client = ConnectTo(PortOf(*server));
    QByteArray sent(3000, '\0');
    // Steps of 7 repeat only after 256 bytes, so a lost or shifted byte shows in the comparison.
    for (int i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7);
    client->write(sent);
    // Waiting for at least the sent size lets the wait end when bytes come twice; the comparison
    // after it then fails.
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);
    EXPECT_EQ(reads, (std::vector<int>{2048, 952}));
    EXPECT_EQ(server->Clients().Count(), 1);
}

TEST_F(WSocketsTest, FastSenderArrivesWholeInReadsOfAtMost2048)
{
    // The client's read buffer is bounded, so TCP holds the sender back
    // while the handler reads its 2048 bytes an event.
    auto server = Listening<TTCPServer>();
    QByteArray received;
    int largest = 0;
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        const QByteArray data = server->Read(Socket);
        largest = std::max(largest, static_cast<int>(data.size()));
        received += data;
    };
    auto client = ConnectTo(PortOf(*server));
    QByteArray sent(1024 * 1024, '\0');
    // 251 does not divide 2048: each full read starts 40 further on in the pattern than the one
    // before (2048 = 8 * 251 + 40), so a dropped or swapped block shows.
    for (int i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i % 251);
    client->write(sent);
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= sent.size(); }, 20000));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two megabyte-long arrays.
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(largest, 2048);
}

TEST_F(WSocketsTest, ClosingClientIsToldAfterItsDataAndLeavesClients)
{
    auto server = Listening<TTCPServer>();
    std::vector<std::string> events;
    TSocket accepted = InvalidSocket;
    server->OnAccept = [&](TCustomWSocket*, TSocket Socket) {
        accepted = Socket;
        events.push_back("accept");
        // The client is in the list before OnAccept runs and is still there during OnClose; it
        // leaves only after that handler. Handlers may therefore look their socket up in
        // Clients().
        EXPECT_EQ(server->Clients().IndexOf(Socket), 0);
        EXPECT_EQ(server->PeerToAddress(Socket), "127.0.0.1");
    };
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        const QByteArray data = server->Read(Socket);
        // Empty reads are not recorded, so an OnData call that finds nothing to read would not
        // disturb the expected order.
        if (!data.isEmpty())
            events.push_back("data " + data.toStdString());
    };
    server->OnClose = [&](TCustomWSocket*, TSocket Socket) {
        EXPECT_EQ(Socket, accepted);
        EXPECT_EQ(server->Clients().IndexOf(Socket), 0);
        events.push_back("close");
    };
    auto client = ConnectTo(PortOf(*server));
    client->write("bye");
    // Qt sends the bytes still waiting to be written before it disconnects, so "bye" goes out
    // ahead of the close.
    client->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return !events.empty() && events.back() == "close"; }));
    EXPECT_EQ(events, (std::vector<std::string>{"accept", "data bye", "close"}));
    EXPECT_EQ(server->Clients().Count(), 0);
    // The accepted handle is stale by now; asking for its peer gives an empty text.
    EXPECT_TRUE(server->PeerToAddress(accepted).isEmpty());
}

TEST_F(WSocketsTest, CloseWithTwoClientsClosesBothAndEmptiesClients)
{
    auto server = Listening<TTCPServer>();
    auto first = ConnectTo(PortOf(*server));
    auto second = ConnectTo(PortOf(*server));
    // Both clients must have been accepted before Close, since a finished connect on the client's
    // side does not yet put it in the list.
    ASSERT_TRUE(WaitUntil([&] { return server->Clients().Count() == 2; }));
    int closeEvents = 0;
    server->OnClose = [&](TCustomWSocket*, TSocket) { ++closeEvents; };

    server->Close();
    EXPECT_EQ(server->Clients().Count(), 0);
    EXPECT_EQ(server->SocketState(), ssClosed);
    // Pumping until both clients see the disconnect also gives a queued OnClose time to arrive.
    // The count must still be 0, because OnClose reports a client that leaves and not the server's
    // own Close.
    ASSERT_TRUE(WaitUntil([&] {
        return first->state() == QAbstractSocket::UnconnectedState
               && second->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(closeEvents, 0);
}

TEST_F(WSocketsTest, ServerWritesBackAndRefusesPastTheWriteBound)
{
    auto server = Listening<TTCPServer>();
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        // Peek must leave the bytes in place, or the Read after it would come back empty and
        // differ. The answer is 3 bytes of "re:" and 4 of "ping", hence the wait for 7.
        const QByteArray peeked = server->Peek(Socket);
        const QByteArray data = server->Read(Socket);
        EXPECT_EQ(peeked, data);
        server->Write(Socket, "re:" + data);
    };
    auto client = ConnectTo(PortOf(*server));
    client->write("ping");
    ASSERT_TRUE(WaitUntil([&] { return client->bytesAvailable() >= 7; }));
    EXPECT_EQ(client->readAll(), "re:ping");

    const TSocket socket = server->Clients().Sockets(0);
    try {
        // One byte over the limit is enough to be refused, and the write is refused as a whole:
        // the client next receives exactly "tail", with no x before it.
        server->Write(socket, QByteArray(static_cast<int>(WriteBufferLimit) + 1, 'x'));
        ADD_FAILURE() << "an over-long write was taken";
    } catch (const ESocketError& e) {
        EXPECT_STREQ(e.what(), "No buffer space available");
    }
    server->Write(socket, "tail");
    ASSERT_TRUE(WaitUntil([&] { return client->bytesAvailable() >= 4; }));
    EXPECT_EQ(client->readAll(), "tail");
}

TEST_F(WSocketsTest, DatagramComesWholeWithItsSender)
{
    auto server = Listening<TUDPServer>();
    QByteArray received;
    TSockAddrIn from;
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        TSockAddrIn peeked;
        // Peek comes first because Read takes the datagram off the queue. Both give the sender's
        // address, and from is what the answer is later sent to.
        EXPECT_EQ(server->Peek(Socket, peeked).size(), 100);
        received = server->Read(Socket, from);
        EXPECT_EQ(peeked.Port, from.Port);
    };
    QUdpSocket sender;
    // Bound explicitly, so that the sender has a known port to compare with the one the server
    // saw.
    ASSERT_TRUE(sender.bind(QHostAddress::LocalHost, 0));
    const QByteArray sent(100, 'd');
    sender.writeDatagram(sent, QHostAddress::LocalHost, PortOf(*server));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, sent);
    EXPECT_EQ(TCustomWSocket::SockAddrInToAddress(from), "127.0.0.1");
    EXPECT_EQ(from.Port, sender.localPort());

    // The server answers its sender.
    server->Write(server->LocalSocket(), "ack", from);
    ASSERT_TRUE(WaitUntil([&] { return sender.hasPendingDatagrams(); }));
    QByteArray answer(16, '\0');
    answer.truncate(static_cast<int>(sender.readDatagram(answer.data(), answer.size())));
    EXPECT_EQ(answer, "ack");
}

TEST_F(WSocketsTest, OverlongDatagramIsRefusedAndTheNextStillComes)
{
    auto server = Listening<TUDPServer>();
    std::vector<int> sizes;
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        TSockAddrIn from;
        // The -1 goes in before the read. When Read throws on the 3000-byte datagram it stays as
        // the mark of a failed event; when Read succeeds the size replaces it, giving -1, 2048.
        sizes.push_back(-1);
        sizes.back() = static_cast<int>(server->Read(Socket, from).size());
    };
    QUdpSocket sender;
    sender.writeDatagram(QByteArray(3000, 'x'), QHostAddress::LocalHost, PortOf(*server));
    sender.writeDatagram(QByteArray(2048, 'y'), QHostAddress::LocalHost, PortOf(*server));
    ASSERT_TRUE(WaitUntil([&] { return sizes.size() >= 2 && sizes.back() == 2048; }));
    EXPECT_EQ(sizes, (std::vector<int>{-1, 2048}));
    EXPECT_EQ(FReporter.Messages, QStringList{"Message too long"});
    // The good datagram that follows does not clear the error, so the code of the refused one can
    // still be read.
    EXPECT_EQ(server->LastError(), 10040);
}

TEST_F(WSocketsTest, FailingEventsShowOneBoxAtATimeAndLogTheRest)
{
    QTemporaryDir folder;
    const std::string log = folder.filePath("sockets.log").toStdString();
    FreeLogFile();
    GlobalLogger().SetFileName(log);
    GlobalLogger().SetEnabled(true);

    auto server = Listening<TUDPServer>();
    int events = 0;
    server->OnData = [&](TCustomWSocket*, TSocket Socket) {
        TSockAddrIn from;
        const QByteArray data = server->Read(Socket, from);
        // Counted before the throw, so the waits below see failed events too.
        ++events;
        throw Exception("bad " + data.toStdString());
    };
    QUdpSocket sender;
    // The box runs an event loop of its own, where the next datagrams fail.
    struct BoxReporter : vcl::ExceptionReporter {
        // Stands in for the message loop of an open box: Show does not return until this has
        // finished, so datagrams 2 and 3 fail while the first box is still up.
        std::function<void()> WhileOpen;
        QStringList Shown;
        void Show(const QString& message) override
        {
            Shown.append(message);
            WhileOpen();
        }
    } box;
    box.WhileOpen = [&] {
        for (const char* text : {"2", "3"})
            sender.writeDatagram(text, QHostAddress::LocalHost, PortOf(*server));
        WaitUntil([&] { return events == 3; });
    };
    // The box is a local object, so the previous reporter is put back before the box goes out of
    // scope.
    vcl::ExceptionReporter* previous = vcl::ExceptionReporter::Install(&box);
    sender.writeDatagram("1", QHostAddress::LocalHost, PortOf(*server));
    WaitUntil([&] { return events == 3 && !box.Shown.isEmpty(); });
    vcl::ExceptionReporter::Install(previous);
    FreeLogFile();

    // The first failure is shown. The two that came while its box was open must not open boxes of
    // their own and are looked for in the log instead.
    EXPECT_EQ(box.Shown, QStringList{"bad 1"});
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("bad 2"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("bad 3"), std::string::npos) << text.str();
}
