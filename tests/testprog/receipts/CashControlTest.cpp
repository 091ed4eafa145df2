// The cash-control listener page on loopback: the page opens port "0", so
// the system picks a free port, read back from the server.

#include "testprog/receipts/fmuCashControl.h"

#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QFontInfo>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Drives the page through its own controls and talks to it over real sockets. Datagram tests set
// FPort from OpenPort before they call SendAndWait.
class CashControlTest : public PageTest<TfmCashControl> {
protected:
    // Opens the page's port on a port the system picks.
    quint16 OpenPort(bool Udp)
    {
        SetChecked(Udp ? "rbUDP" : "rbTCP", true);
        SetText("edtPort", "0");
        Click("btnOpenPort");
        // The cast gives both branches one type, the common base class, through which the port is
        // read.
        TCustomWSocket* server = Udp ? static_cast<TCustomWSocket*>(Page().UDPServer()) : Page().TCPServer();
        return static_cast<quint16>(server->SocketToPort(server->LocalSocket()).toUInt());
    }

    // Sends one datagram and waits until the page has counted Lines more.
    void SendAndWait(const QByteArray& Data, int Lines)
    {
        // Taken before sending, since the page may handle the datagrams as soon as the wait
        // begins.
        const int expected = Page().LineCount() + Lines;
        FSender.writeDatagram(Data, QHostAddress::LocalHost, FPort);
        // A marker datagram of one line shows that Data was handled too.
        FSender.writeDatagram("#", QHostAddress::LocalHost, FPort);
        // One more than expected, for the marker. With Lines at 0 the marker is the only sign that
        // the page has got past Data. A timeout ends only this helper; the calling test goes on.
        ASSERT_TRUE(WaitUntil([&] { return Page().LineCount() == expected + 1; }));
    }

    // One socket sends both Data and marker, so on loopback the marker comes second.
    QUdpSocket FSender;
    quint16 FPort = 0;
};

} // namespace

TEST_F(CashControlTest, StartsClosedWithItsDefaults)
{
    EXPECT_EQ(Page().windowTitle(), "CashControl");
    EXPECT_TRUE(Control<QAbstractButton>("rbTCP")->isChecked());
    EXPECT_EQ(Text("edtPort"), "4000");
    EXPECT_TRUE(Control<QAbstractButton>("chbShowData")->isChecked());
    EXPECT_TRUE(Control<QAbstractButton>("chbCP866")->isChecked());
    EXPECT_TRUE(Control<QWidget>("btnOpenPort")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("btnClosePort")->isEnabled());
    EXPECT_EQ(Text("lblLineCountCaption"), "Количество пакетов: ");
    EXPECT_EQ(Text("lblLineCount"), "0");
    // QFontInfo describes the font really in use, while QFont would only repeat the one asked for.
    EXPECT_TRUE(QFontInfo(Page().Memo->font()).fixedPitch());
    EXPECT_EQ(Page().TCPServer()->SocketState(), ssClosed);
    EXPECT_EQ(Page().UDPServer()->SocketState(), ssClosed);
}

TEST_F(CashControlTest, LinesCountAtEveryKindOfBreak)
{
    // A carriage return with its line feed is one break, but "\n\r" is two. A trailing break
    // starts no further line, so "A\r\nB\r\n" gives 2, and an unfinished last line counts, so "A"
    // gives 1. An empty line in the middle counts too.
    const struct {
        const char* Text;
        int Lines;
    } cases[] = {
        {"A\r\nB\r\n", 2}, {"A", 1}, {"", 0}, {"\r\n", 1}, {"A\rB\nC", 3}, {"A\r\n\r\nB", 3}, {"\n\r", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmCashControl::CountLines(QString::fromLatin1(c.Text)), c.Lines) << c.Text;
}

TEST_F(CashControlTest, DatagramsAreCountedAndEachStartsALineOfItsOwn)
{
    SetChecked("chbCP866", false);
    FPort = OpenPort(true);
    EXPECT_FALSE(Control<QWidget>("btnOpenPort")->isEnabled());
    EXPECT_TRUE(Control<QWidget>("btnClosePort")->isEnabled());
    // Opening disables the button that was clicked, and the focus moves on to its counterpart.
    EXPECT_EQ(Page().focusWidget(), Control<QWidget>("btnClosePort"));

    SendAndWait("A\r\nB\r\n", 2);
    SendAndWait("C", 1);
    SendAndWait("", 0);
    // 2 + 1 + 0 lines of data and three markers make 6.
    EXPECT_EQ(Text("lblLineCount"), "6");
    // "C" came without a line break, yet the marker after it stands on a line of its own. The
    // empty datagram adds no line, hence the two markers in a row at the end.
    EXPECT_EQ(Memo(), (QStringList{"A", "B", "#", "C", "#", "#"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(CashControlTest, WithDisplayOffTheCounterStillGrows)
{
    FPort = OpenPort(true);
    // Switched after the port is open, so the box acts on data as it arrives. The count below is
    // two lines and the marker.
    SetChecked("chbShowData", false);
    SendAndWait("one\ntwo\n", 2);
    EXPECT_EQ(Text("lblLineCount"), "3");
    EXPECT_TRUE(Memo().isEmpty());
}

TEST_F(CashControlTest, CodePageOfTheReceivedBytes)
{
    FPort = OpenPort(true);
    // The same six bytes read "Привет" in code page 866 and "ЏаЁўҐв" in 1251. The box is switched
    // with the port open, and lines already shown keep their text.
    const QByteArray bytes = QByteArray::fromHex("8FE0A8A2A5E2");
    SendAndWait(bytes, 1);
    SetChecked("chbCP866", false);
    SendAndWait(bytes, 1);
    // A box-drawing character of code page 866 is missing from 1251.
    SetChecked("chbCP866", true);
    SendAndWait("\xB0", 1);
    EXPECT_EQ(Memo(), (QStringList{"Привет", "#", "ЏаЁўҐв", "#", "?", "#"}));
}

TEST_F(CashControlTest, TcpClientsLinesAreShownAndTheClientLeaves)
{
    const quint16 port = OpenPort(false);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    // The system completes the connection from the listen queue, so this blocking wait can succeed
    // before the page has accepted the client.
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("\x8F\xE0\xA8\xA2\xA5\xE2\r\nline 2\r\n");
    // Both lines must be in before the client leaves, so that the next wait concerns only its
    // removal from the server's list.
    ASSERT_TRUE(WaitUntil([&] { return Page().LineCount() == 2; }));
    client.disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return Page().TCPServer()->Clients().Count() == 0; }));
    EXPECT_EQ(Memo(), (QStringList{"Привет", "line 2"}));

    Click("btnClosePort");
    EXPECT_EQ(Page().TCPServer()->SocketState(), ssClosed);
    EXPECT_TRUE(Control<QWidget>("btnOpenPort")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("btnClosePort")->isEnabled());
    // The count starts again with the next opening.
    OpenPort(false);
    // Two lines were counted before the port was closed, so 0 here shows a reset.
    EXPECT_EQ(Page().LineCount(), 0);
}

TEST_F(CashControlTest, SwitchingTheProtocolTakesEffectAtTheNextOpen)
{
    OpenPort(false);
    // Only the choice changes here: the TCP server keeps listening until the port is closed.
    SetChecked("rbUDP", true);
    EXPECT_EQ(Page().TCPServer()->SocketState(), ssListening);
    EXPECT_EQ(Page().UDPServer()->SocketState(), ssClosed);
    // UDP is already chosen, but the button must close the server that is really open; the TCP
    // state is checked again below.
    Click("btnClosePort");
    OpenPort(true);
    EXPECT_EQ(Page().TCPServer()->SocketState(), ssClosed);
    EXPECT_EQ(Page().UDPServer()->SocketState(), ssListening);
}

TEST_F(CashControlTest, PortInUseIsShownOnceAndTheButtonsStay)
{
    // Holds a port picked by the system for the rest of the test, so the page is sure to find it
    // taken.
    TTCPServer other;
    other.setPort("0");
    other.Open();
    SetText("edtPort", other.SocketToPort(other.LocalSocket()));
    Click("btnOpenPort");
    // Comparing the whole list proves that the error was shown once.
    EXPECT_EQ(Errors(), QStringList{"Address already in use"});
    EXPECT_TRUE(Control<QWidget>("btnOpenPort")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("btnClosePort")->isEnabled());

    // The largest port number is 65535, so this is the first value out of range. It is refused
    // with a message and no server is opened.
    SetText("edtPort", "65536");
    Click("btnOpenPort");
    EXPECT_EQ(Errors().last(), "'65536' is not a valid integer value");
    EXPECT_EQ(Page().TCPServer()->SocketState(), ssClosed);
}

TEST_F(CashControlTest, SaveWritesAnsiLinesWithCrLf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("CashControl.txt");
    SetText("Memo", "Привет\nB");
    Dialogs().AnswerFile(path);
    Click("btnSaveData");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "txt");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "CashControl");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Текстовый файл (*.txt)|*.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is written in code page 1251, one byte for each letter. The line feed becomes CR
    // LF, and the last line gets a CR LF too, although the memo's text ends without one.
    EXPECT_EQ(file.readAll(), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\nB\r\n"));
}

TEST_F(CashControlTest, FailedSaveIsShownOnceAndKeepsTheButtons)
{
    QTemporaryDir folder;
    // The folder "missing" does not exist, so the file cannot be created there.
    Dialogs().AnswerFile(folder.filePath("missing/CashControl.txt"));
    Click("btnSaveData");
    ASSERT_EQ(Errors().size(), 1);
    // Only the fixed start of the message is compared; the full text is printed if the check
    // fails.
    EXPECT_TRUE(Errors().first().startsWith("Не удалось записать файл")) << Errors().first().toStdString();
    EXPECT_TRUE(Control<QWidget>("btnOpenPort")->isEnabled());
    EXPECT_FALSE(Control<QWidget>("btnClosePort")->isEnabled());
}
