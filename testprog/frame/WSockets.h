#pragma once
// Listeners on a local port whose events run on the GUI thread: TTCPServer
// accepts TCP clients and reports their data, TUDPServer receives
// datagrams. Both rest on TCustomWSocket, which converts addresses and
// error codes and does the raw reads and writes. Data are byte strings.
//
//   auto* server = new TTCPServer(page);
//   server->OnData = [](TCustomWSocket* Sender, TSocket Socket) {
//       QByteArray data = static_cast<TTCPServer*>(Sender)->Read(Socket);
//   };
//   server->setPort("4000");
//   server->Open();
//
// Sockets are handles of our own over Qt's socket objects: numbers that are
// never handed out twice while in use, -1 for none. Every failure raises
// ESocketError with the code's English text. An error raised by an event
// handler is shown in a message box, one box at a time: while one is open
// the others go to the log.

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractSocket;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

enum TSocketState { ssNotStarted, ssClosed, ssConnected, ssListening, ssOpen };

using TSocket = int32_t;
inline constexpr TSocket InvalidSocket = -1;

// The flag of a read that leaves the data queued.
inline constexpr int SocketPeekFlag = 2;
// One read gives at most this many bytes; longer datagrams are refused.
inline constexpr int ReadBufferSize = 2048;
// Bytes a client may hold unread before TCP holds its sender back.
inline constexpr qint64 ClientReadBufferLimit = 64 * 1024;
// Bytes a socket may hold unsent before a write is refused (10055).
inline constexpr qint64 WriteBufferLimit = 1024 * 1024;

// An IPv4 address and port, both in host order.
struct TSockAddrIn {
    quint32 Address = 0;
    quint16 Port = 0;
};

class ESocketError : public Exception {
public:
    ESocketError(int ACode, std::string AMessage) : Exception(std::move(AMessage)), FCode(ACode) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

class TCustomWSocket;
using TOnData = std::function<void(TCustomWSocket* Sender, TSocket Socket)>;
using TOnAccept = std::function<void(TCustomWSocket* Sender, TSocket Socket)>;
using TOnClose = std::function<void(TCustomWSocket* Sender, TSocket Socket)>;

// An ordered list of socket handles.
class TClientList {
public:
    int Count() const { return static_cast<int>(FSockets.size()); }
    TSocket Sockets(int Index) const { return FSockets.at(static_cast<size_t>(Index)); }
    void Add(TSocket Socket) { FSockets.push_back(Socket); }
    // The first occurrence; nothing when absent.
    void Delete(TSocket Socket);
    void Clear() { FSockets.clear(); }
    int IndexOf(TSocket Socket) const;

private:
    std::vector<TSocket> FSockets;
};

class TCustomWSocket : public QObject {
    Q_OBJECT
public:
    explicit TCustomWSocket(QObject* AOwner = nullptr);
    ~TCustomWSocket() override;

    QString Version() const { return FVersion; }
    QString Description() const { return FDescription; }
    QString SystemStatus() const { return FSystemStatus; }
    int MaxSockets() const { return FMaxSockets; }
    int MaxUDPSize() const { return FMaxUDPSize; }
    TSocket LocalSocket() const { return FLocalSocket; }
    TSocketState SocketState() const { return FSocketState; }
    int LastError() const { return FLastError; }
    bool Connected() const { return FSocketState == ssConnected; }
    QString LocalHostAddress() const { return GetLocalHostAddress(); }
    QString LocalHostName() const { return GetLocalHostName(); }

    // Host is a dotted IPv4 text (false when it is not one); Port a service
    // name of the component's protocol or a decimal number from 0 to 65535
    // (anything else raises EConvertError). A protocol the component does
    // not know raises the socket error; the any and broadcast forms answer
    // false instead.
    bool GetSockAddrIn(const QString& Host, const QString& Port, TSockAddrIn& Address);
    bool GetAnySockAddrIn(const QString& Port, TSockAddrIn& Address);
    bool GetBroadcastSockAddrIn(const QString& Port, TSockAddrIn& Address);

    // The host name by reverse lookup, the dotted address, the decimal port;
    // empty when there is none.
    static QString SockAddrInToName(const TSockAddrIn& Address);
    static QString SockAddrInToAddress(const TSockAddrIn& Address);
    static QString SockAddrInToPort(const TSockAddrIn& Address);
    // The same for the socket's local end and for its peer; an unknown or
    // unconnected socket gives an empty text.
    QString SocketToName(TSocket Socket) const;
    QString SocketToAddress(TSocket Socket) const;
    QString SocketToPort(TSocket Socket) const;
    QString PeerToName(TSocket Socket) const;
    QString PeerToAddress(TSocket Socket) const;
    QString PeerToPort(TSocket Socket) const;

    // The first address of the local host name; empty when it does not
    // resolve.
    QString GetLocalHostAddress() const;
    // At most 128 characters; raises the socket error when there is none.
    QString GetLocalHostName() const;

    // Nothing for -1. Stops the socket's events, sends what it still holds,
    // drops unread input, frees it and sets Socket to -1; an unknown socket
    // raises 10038 and is left as it is.
    void SocketClose(TSocket& Socket);
    // Queues all of Data; past the write bound raises 10055, nothing sent.
    void SocketWrite(TSocket Socket, int Flags, const QByteArray& Data);
    // One read of at most 2048 bytes; nothing waiting gives an empty string.
    QByteArray SocketRead(TSocket Socket, int Flags);
    // One write or read; the bytes moved, 0 when none could be.
    int SocketWriteBuffer(TSocket Socket, const char* Buffer, int Flags, int Size);
    int SocketReadBuffer(TSocket Socket, char* Buffer, int Flags, int Size);
    // Datagrams: one send to Address; one datagram of at most 2048 bytes and
    // its sender (a longer one is dropped and raises 10040).
    void SocketWriteTo(TSocket Socket, int Flags, const QByteArray& Data, const TSockAddrIn& Address);
    QByteArray SocketReadFrom(TSocket Socket, int Flags, TSockAddrIn& Address);
    int SocketWriteBufferTo(TSocket Socket, const char* Buffer, int Flags, int Size,
                            const TSockAddrIn& Address);
    int SocketReadBufferFrom(TSocket Socket, char* Buffer, int Flags, int Size, TSockAddrIn& Address);

    // Stores Code and raises ESocketError with its text.
    [[noreturn]] void SocketError(int Code);
    QString LastErrorDesc() const { return ErrorDesc(FLastError); }
    static QString ErrorDesc(int Code);

    // Socket objects alive in the process (listeners, clients, datagram
    // sockets), also those still sending what they held when closed.
    static int LiveSocketObjects();

protected:
    // The protocol's name for service lookups; empty when unknown.
    QString ProtocolName() const;
    // A new handle for Object, which becomes a child of this component.
    TSocket Register(QObject* Object);
    QAbstractSocket* FindSocket(TSocket Socket) const;
    QObject* FindObject(TSocket Socket) const;
    // Runs an event handler: an error it raises is shown, one box at a time.
    void RunEvent(const std::function<void()>& Event);
    // Qt's error as the table's code.
    static int ErrorCode(int QtError);

    int FProtocol = 0;
    int FType = 3;
    TSocket FLocalSocket = InvalidSocket;
    TSocketState FSocketState = ssNotStarted;
    int FLastError = 0;
    QString FVersion;
    QString FDescription;
    QString FSystemStatus;
    int FMaxSockets = 0;
    int FMaxUDPSize = 0;
    // Sockets that a read reached since their last data event.
    QHash<TSocket, bool> FReadSince;
    // A datagram taken from Qt before its event, for the next read.
    struct THeldDatagram {
        QByteArray Data;
        TSockAddrIn From;
    };
    QHash<TSocket, THeldDatagram> FHeld;

private:
    bool PortNumber(const QString& Port, quint16& Number) const;
};

class TTCPServer : public TCustomWSocket {
    Q_OBJECT
public:
    explicit TTCPServer(QObject* AOwner = nullptr);
    ~TTCPServer() override;

    QString Port() const { return FPort; }
    void setPort(const QString& Value) { FPort = Value; }
    const TClientList& Clients() const { return FClients; }

    // Listens on every local address with a backlog of 5; nothing unless
    // closed. A failure leaves the server closed and raises.
    void Open();
    // Closes every client, then the listener.
    void Close();
    QByteArray Read(TSocket Socket) { return SocketRead(Socket, 0); }
    QByteArray Peek(TSocket Socket) { return SocketRead(Socket, SocketPeekFlag); }
    void Write(TSocket Socket, const QByteArray& Data) { SocketWrite(Socket, 0, Data); }
    int WriteBuffer(TSocket Socket, const char* Buffer, int Size) { return SocketWriteBuffer(Socket, Buffer, 0, Size); }
    int ReadBuffer(TSocket Socket, char* Buffer, int Size) { return SocketReadBuffer(Socket, Buffer, 0, Size); }
    // Takes Socket out of Clients and closes it.
    void Disconnect(TSocket Socket);

    TOnData OnData;
    TOnAccept OnAccept;
    TOnClose OnClose;

private:
    void Accept();
    void ClientData(TSocket Socket);
    void QueueData(TSocket Socket);
    void ClientClosed(TSocket Socket);
    void ClientError(TSocket Socket, int QtError);

    QString FPort;
    TClientList FClients;
    QTcpServer* FServer = nullptr;
    // Clients with a data event queued.
    QHash<TSocket, bool> FQueued;
    QHash<TSocket, int> FCloseError;
};

class TUDPServer : public TCustomWSocket {
    Q_OBJECT
public:
    explicit TUDPServer(QObject* AOwner = nullptr);
    ~TUDPServer() override;

    QString Port() const { return FPort; }
    void setPort(const QString& Value) { FPort = Value; }

    // Binds every local address with broadcast reception on; nothing
    // unless closed. A failure leaves the server closed and raises.
    void Open();
    void Close();
    QByteArray Read(TSocket Socket, TSockAddrIn& Address) { return SocketReadFrom(Socket, 0, Address); }
    QByteArray Peek(TSocket Socket, TSockAddrIn& Address) { return SocketReadFrom(Socket, SocketPeekFlag, Address); }
    void Write(TSocket Socket, const QByteArray& Data, const TSockAddrIn& Address)
    {
        SocketWriteTo(Socket, 0, Data, Address);
    }
    int WriteBuffer(TSocket Socket, const char* Buffer, int Size, const TSockAddrIn& Address)
    {
        return SocketWriteBufferTo(Socket, Buffer, 0, Size, Address);
    }
    int ReadBuffer(TSocket Socket, char* Buffer, int Size, TSockAddrIn& Address)
    {
        return SocketReadBufferFrom(Socket, Buffer, 0, Size, Address);
    }

    TOnData OnData;

private:
    void QueueData();
    void Data();

    QString FPort;
    QUdpSocket* FSocket = nullptr;
    // A data event is queued.
    bool FQueued = false;
};
