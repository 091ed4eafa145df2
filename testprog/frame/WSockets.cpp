/*
 * Wraps Qt's TCP and UDP sockets behind integer handles, with failures raised as exceptions that
 * carry Winsock error numbers. A server's Open registers the listening or bound object under a
 * handle; Qt's signals then queue calls that hand this handle to the OnAccept, OnData and OnClose
 * handlers, which read and write through the base class. The handle table is shared by the whole
 * process, while the read marks and held datagrams belong to one component. Handlers may close
 * sockets or the server itself, so the event code looks the handle up again after a handler
 * returns. Everything relies on the thread's Qt event loop.
 */
#include "testprog/frame/WSockets.h"

#include "foundation/untLogger.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/ExceptionReporter.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

// Every socket object of the process by its handle; handles count up and
// are never handed out twice while in use.
QHash<TSocket, QPointer<QObject>>& Handles()
{
    // The guarded pointer turns null when an object is destroyed without SocketClose, for instance
    // by its owner. The stale entry then finds nothing, though its number stays taken.
    static QHash<TSocket, QPointer<QObject>> handles;
    return handles;
}
TSocket gNextHandle = 1;
// Counts objects rather than handles: a closed socket that is still sending stays in the count
// until it is really destroyed.
int gLiveObjects = 0;
// An error box of an event is open: the next errors go to the log.
bool gShowingEventError = false;

// A closed client still sending what it held is dropped after this.
constexpr int LingerMsec = 10000;
constexpr int MaxHostNameLength = 128;
constexpr int ListenBacklog = 5;
// The largest IPv4 packet, 65535 bytes, less 20 for the IP header and 8 for the UDP header.
constexpr int MaxIPv4Datagram = 65507;
constexpr int MaxSocketCount = 65535;
// A listener whose accept failed tries again after this.
constexpr int AcceptRetryMsec = 1000;

void CountLife(QObject* Object)
{
    // The slot has no other receiver than the object itself, so the disconnect in SocketClose,
    // which names the component as receiver, leaves it in place and the count still falls.
    ++gLiveObjects;
    QObject::connect(Object, &QObject::destroyed, [] { --gLiveObjects; });
}

// Maps errno to the Winsock numbers that ErrorDesc has texts for, so kernel and Qt failures reach
// callers in one numbering. ECONNREFUSED, for example, becomes 10061. An errno without a case
// gives -1, which ErrorDesc words as "Not a Winsock error".
int ErrnoCode(int Error)
{
    switch (Error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EWOULDBLOCK: return 10035;
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return 10040;
    case ENOPROTOOPT: return 10042;
    case EOPNOTSUPP: return 10045;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case ENOTCONN: return 10057;
    case ECONNREFUSED: return 10061;
    default: return -1;
    }
}

TSockAddrIn AddrOf(const QHostAddress& Host, quint16 Port)
{
    bool ipv4 = false;
    // An IPv4 address mapped into IPv6 form is converted as well; one with no IPv4 form is
    // reported as address 0.
    const quint32 address = Host.toIPv4Address(&ipv4);
    return {ipv4 ? address : 0, Port};
}

// Drops what the kernel still holds for a socket about to be freed.
void DrainInput(int Descriptor)
{
    char scrap[ReadBufferSize];
    // Linux answers the close of a TCP socket that has unread input with a reset, which can
    // destroy data the peer has not read yet. The loop stops when nothing waits (-1) or the peer
    // has closed (0), and does not block.
    while (::recv(Descriptor, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

void TClientList::Delete(TSocket Socket)
{
    const auto found = std::find(FSockets.begin(), FSockets.end(), Socket);
    if (found != FSockets.end())
        FSockets.erase(found);
}

int TClientList::IndexOf(TSocket Socket) const
{
    // Handles are searched in list order. A result of -1 means the handle is not in the list;
    // Delete passes over the same case silently.
    const auto found = std::find(FSockets.begin(), FSockets.end(), Socket);
    return found == FSockets.end() ? -1 : static_cast<int>(found - FSockets.begin());
}

TCustomWSocket::TCustomWSocket(QObject* AOwner) : QObject(AOwner)
{
    // Nothing to start: Qt's sockets are ready once the application is.
    FVersion = QStringLiteral("1.1");
    FDescription = QStringLiteral("Asynchronous sockets over Qt Network");
    FSystemStatus = QStringLiteral("Running");
    rlimit files{};
    // The process's soft limit on open files, capped at 65535: a limit of 1024 is taken as it is,
    // one of 1048576 becomes 65535. With no limit, or when the query fails, the cap itself is
    // used.
    FMaxSockets = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                      ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, MaxSocketCount))
                      : MaxSocketCount;
    FMaxUDPSize = MaxIPv4Datagram;
    FSocketState = ssClosed;
}

TCustomWSocket::~TCustomWSocket()
{
    try {
        // The servers' own destructors run Close before this, which normally leaves the handle
        // invalid, so the call returns at once. An exception leaving a destructor would end the
        // program.
        SocketClose(FLocalSocket);
    } catch (...) {
        // The objects go with their owner.
    }
}

int TCustomWSocket::LiveSocketObjects()
{
    return gLiveObjects;
}

QString TCustomWSocket::ProtocolName() const
{
    // These are IP protocol numbers. The empty result for another value is what the address
    // builders test before they look up a port.
    switch (FProtocol) {
    case 0: return QStringLiteral("ip");
    case 6: return QStringLiteral("tcp");
    case 17: return QStringLiteral("udp");
    default: return {};
    }
}

// The text is tried as a service name first and as a number second: "http" is found in the
// services file as 80, while "8080" normally has no entry and is converted. The result is true or
// an exception, so callers need not test it.
bool TCustomWSocket::PortNumber(const QString& Port, quint16& Number) const
{
    // A service name is looked up as data: only the services file is read.
    const QByteArray name = Port.toUtf8();
    const QByteArray protocol = ProtocolName().toLatin1();
    // The C lookup ends at a zero byte, so a text with one inside would be matched by its
    // beginning alone.
    if (!name.isEmpty() && !name.contains('\0')) {
        servent entry{};
        servent* found = nullptr;
        char scratch[1024];
        if (::getservbyname_r(name.constData(), protocol.constData(), &entry, scratch, sizeof scratch, &found) == 0
            && found) {
            // The services entry holds the port in network byte order.
            Number = ntohs(static_cast<uint16_t>(found->s_port));
            return true;
        }
    }
    const int value = StrToInt(Port);
    // A larger number would name another port.
    if (value < 0 || value > 65535)
        throw EConvertError("'" + Port.toStdString() + "' is not a valid integer value");
    // The range check above keeps this cast exact; without it 70000 would turn into 4464.
    Number = static_cast<quint16>(value);
    return true;
}

// Host must be a dotted IPv4 address: names are not resolved here, and they give false before the
// port is even looked at. An unsupported protocol raises 11004 here, while the two builders below
// return false for it.
bool TCustomWSocket::GetSockAddrIn(const QString& Host, const QString& Port, TSockAddrIn& Address)
{
    if (ProtocolName().isEmpty())
        SocketError(11004);
    QHostAddress host;
    if (!host.setAddress(Host) || host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    quint16 port = 0;
    PortNumber(Port, port);
    Address = {host.toIPv4Address(), port};
    return true;
}

bool TCustomWSocket::GetAnySockAddrIn(const QString& Port, TSockAddrIn& Address)
{
    if (ProtocolName().isEmpty())
        return false;
    quint16 port = 0;
    PortNumber(Port, port);
    // Address 0 stands for every local IPv4 interface.
    Address = {0, port};
    return true;
}

bool TCustomWSocket::GetBroadcastSockAddrIn(const QString& Port, TSockAddrIn& Address)
{
    if (ProtocolName().isEmpty())
        return false;
    quint16 port = 0;
    PortNumber(Port, port);
    // This is 255.255.255.255. Sending to it needs the broadcast option that TUDPServer::Open
    // sets.
    Address = {0xFFFFFFFFu, port};
    return true;
}

QString TCustomWSocket::SockAddrInToName(const TSockAddrIn& Address)
{
    const QString dotted = SockAddrInToAddress(Address);
    // Given a numeric address, this is a reverse lookup that blocks until the resolver answers.
    // When no name is found Qt hands the address text back, which is reported as an empty name.
    const QHostInfo info = QHostInfo::fromName(dotted);
    if (info.error() != QHostInfo::NoError || info.hostName() == dotted)
        return {};
    return info.hostName();
}

QString TCustomWSocket::SockAddrInToAddress(const TSockAddrIn& Address)
{
    return QHostAddress(Address.Address).toString();
}

QString TCustomWSocket::SockAddrInToPort(const TSockAddrIn& Address)
{
    return QString::number(Address.Port);
}

namespace {

// The local end of any socket object; false when it has none.
bool LocalEnd(QObject* Object, TSockAddrIn& Address)
{
    // QTcpServer does not derive from QAbstractSocket, so it needs its own branch. A null object
    // fails both casts and gives false, which is how an unknown handle ends as an empty string in
    // the callers.
    if (auto* server = qobject_cast<QTcpServer*>(Object)) {
        if (!server->isListening())
            return false;
        Address = AddrOf(server->serverAddress(), server->serverPort());
        return true;
    }
    auto* socket = qobject_cast<QAbstractSocket*>(Object);
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        return false;
    Address = AddrOf(socket->localAddress(), socket->localPort());
    return true;
}

bool PeerEnd(QObject* Object, TSockAddrIn& Address)
{
    auto* socket = qobject_cast<QAbstractSocket*>(Object);
    // A bound UDP socket is not in the connected state, so it has no peer here; its senders come
    // from SocketReadFrom.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return false;
    Address = AddrOf(socket->peerAddress(), socket->peerPort());
    return true;
}

} // namespace

QString TCustomWSocket::SocketToName(TSocket Socket) const
{
    TSockAddrIn address;
    return LocalEnd(FindObject(Socket), address) ? SockAddrInToName(address) : QString();
}

QString TCustomWSocket::SocketToAddress(TSocket Socket) const
{
    TSockAddrIn address;
    return LocalEnd(FindObject(Socket), address) ? SockAddrInToAddress(address) : QString();
}

QString TCustomWSocket::SocketToPort(TSocket Socket) const
{
    TSockAddrIn address;
    return LocalEnd(FindObject(Socket), address) ? SockAddrInToPort(address) : QString();
}

QString TCustomWSocket::PeerToName(TSocket Socket) const
{
    TSockAddrIn address;
    return PeerEnd(FindObject(Socket), address) ? SockAddrInToName(address) : QString();
}

QString TCustomWSocket::PeerToAddress(TSocket Socket) const
{
    TSockAddrIn address;
    return PeerEnd(FindObject(Socket), address) ? SockAddrInToAddress(address) : QString();
}

QString TCustomWSocket::PeerToPort(TSocket Socket) const
{
    TSockAddrIn address;
    return PeerEnd(FindObject(Socket), address) ? SockAddrInToPort(address) : QString();
}

QString TCustomWSocket::GetLocalHostAddress() const
{
    // This blocks during the lookup and takes the first IPv4 address the resolver lists, which may
    // be a loopback address if the hosts file maps the name so.
    const QHostInfo info = QHostInfo::fromName(GetLocalHostName());
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    return {};
}

QString TCustomWSocket::GetLocalHostName() const
{
    char name[256] = {};
    // The last byte is kept back and stays zero, so a cut name is still terminated. The cast is
    // there because SocketError stores the code in the component.
    if (::gethostname(name, sizeof name - 1) != 0)
        const_cast<TCustomWSocket*>(this)->SocketError(ErrnoCode(errno));
    return QString::fromLocal8Bit(name).left(MaxHostNameLength);
}

// Gives the object a handle and takes over its ownership. The counter wraps from INT32_MAX to 1
// and passes over handles still in the table, so a long-lived socket keeps its number after a
// wrap.
TSocket TCustomWSocket::Register(QObject* Object)
{
    auto& handles = Handles();
    while (handles.contains(gNextHandle))
        gNextHandle = gNextHandle == INT32_MAX ? 1 : gNextHandle + 1;
    const TSocket socket = gNextHandle;
    gNextHandle = gNextHandle == INT32_MAX ? 1 : gNextHandle + 1;
    handles.insert(socket, Object);
    // An accepted client starts as a child of its QTcpServer and would be destroyed with it; from
    // here on it lives as long as this component or until SocketClose.
    Object->setParent(this);
    CountLife(Object);
    return socket;
}

QObject* TCustomWSocket::FindObject(TSocket Socket) const
{
    // Null covers three cases alike: the invalid handle, a handle not in the table, and one whose
    // object is already destroyed.
    return Socket == InvalidSocket ? nullptr : Handles().value(Socket).data();
}

QAbstractSocket* TCustomWSocket::FindSocket(TSocket Socket) const
{
    return qobject_cast<QAbstractSocket*>(FindObject(Socket));
}

// Clears the caller's variable, since the handle comes by reference, and raises 10038 for a handle
// with no object. The object is freed through deleteLater because this may run inside one of its
// own signals.
void TCustomWSocket::SocketClose(TSocket& Socket)
{
    if (Socket == InvalidSocket)
        return;
    QObject* object = FindObject(Socket);
    if (!object)
        SocketError(10038);
    // Cut first, so that the abort or disconnect below cannot call back into the component for a
    // socket it has already forgotten.
    QObject::disconnect(object, nullptr, this, nullptr);
    Handles().remove(Socket);
    FReadSince.remove(Socket);
    FHeld.remove(Socket);
    Socket = InvalidSocket;

    if (auto* server = qobject_cast<QTcpServer*>(object)) {
        server->close();
        server->deleteLater();
        return;
    }
    auto* socket = static_cast<QAbstractSocket*>(object);
    // Unread input is dropped: the socket is going away.
    if (socket->socketType() == QAbstractSocket::TcpSocket)
        socket->readAll();
    // Only output still in Qt's own buffer needs the lingering close; what the kernel has accepted
    // is sent on without the object.
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        // What was written still goes out, then the socket frees itself.
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the timer is dropped when the socket finishes and
        // frees itself earlier.
        QTimer::singleShot(LingerMsec, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
        return;
    }
    if (socket->state() == QAbstractSocket::ConnectedState && socket->socketType() == QAbstractSocket::TcpSocket) {
        ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
        // The shutdown above has already sent the end of the stream, so the peer sees an orderly
        // close, and emptying the input first keeps the abort from turning it into a reset.
        DrainInput(static_cast<int>(socket->socketDescriptor()));
    }
    socket->abort();
    socket->deleteLater();
}

// Takes the data whole or raises; SocketWriteBuffer is the variant that may take a part. Returning
// means the bytes are queued, not that the peer has them.
void TCustomWSocket::SocketWrite(TSocket Socket, int Flags, const QByteArray& Data)
{
    QAbstractSocket* socket = FindSocket(Socket);
    if (!socket)
        SocketError(10038);
    if (Flags != 0)
        SocketError(10045);
    if (socket->state() != QAbstractSocket::ConnectedState)
        SocketError(10057);
    // Qt keeps what the kernel does not take yet; past the bound nothing is
    // queued rather than a part dropped.
    if (socket->bytesToWrite() + Data.size() > WriteBufferLimit)
        SocketError(10055);
    if (Data.isEmpty())
        return;
    if (socket->write(Data) != Data.size())
        SocketError(ErrorCode(socket->error()));
}

int TCustomWSocket::SocketWriteBuffer(TSocket Socket, const char* Buffer, int Flags, int Size)
{
    QAbstractSocket* socket = FindSocket(Socket);
    if (!socket)
        SocketError(10038);
    if (Flags != 0)
        SocketError(10045);
    if (socket->state() != QAbstractSocket::ConnectedState)
        SocketError(10057);
    // With room for 100 bytes and a Size of 300, 100 are queued and 100 is returned, so the caller
    // has to offer the rest again. A full buffer or a Size of zero or less gives 0 without an
    // error.
    const qint64 room = std::max<qint64>(0, WriteBufferLimit - socket->bytesToWrite());
    const qint64 size = std::min<qint64>(std::max(Size, 0), room);
    if (size == 0)
        return 0;
    const qint64 written = socket->write(Buffer, size);
    if (written < 0)
        SocketError(ErrorCode(socket->error()));
    return static_cast<int>(written);
}

QByteArray TCustomWSocket::SocketRead(TSocket Socket, int Flags)
{
    QByteArray data(ReadBufferSize, Qt::Uninitialized);
    const int size = SocketReadBuffer(Socket, data.data(), Flags, ReadBufferSize);
    // The buffer starts uninitialised, so it has to be cut to what was really read; an empty
    // result means nothing was waiting.
    data.truncate(size);
    return data;
}

int TCustomWSocket::SocketReadBuffer(TSocket Socket, char* Buffer, int Flags, int Size)
{
    QAbstractSocket* socket = FindSocket(Socket);
    if (!socket)
        SocketError(10038);
    if (socket->socketType() == QAbstractSocket::UdpSocket) {
        TSockAddrIn from;
        // The sender's address is dropped here. The two read methods pass foreign types to each
        // other, UDP this way and TCP the other, so the calls do not loop.
        return SocketReadBufferFrom(Socket, Buffer, Flags, Size, from);
    }
    if (Flags != 0 && Flags != SocketPeekFlag)
        SocketError(10045);
    // Tells the event code that the handler took an interest in the data. Without this mark the
    // rest of a partly read buffer would not be announced again.
    FReadSince.insert(Socket, true);
    const qint64 size = std::max(Size, 0);
    const qint64 got = Flags == SocketPeekFlag ? socket->peek(Buffer, size) : socket->read(Buffer, size);
    // Qt's -1 is folded into 0, so the caller sees it as nothing to read; a closed connection is
    // told through OnClose instead.
    return static_cast<int>(std::max<qint64>(got, 0));
}

void TCustomWSocket::SocketWriteTo(TSocket Socket, int Flags, const QByteArray& Data, const TSockAddrIn& Address)
{
    const int sent = SocketWriteBufferTo(Socket, Data.constData(), Flags, static_cast<int>(Data.size()), Address);
    // A datagram goes whole or not at all; one that does not go is an error,
    // never a silent loss.
    if (sent != Data.size())
        SocketError(10055);
}

int TCustomWSocket::SocketWriteBufferTo(TSocket Socket, const char* Buffer, int Flags, int Size,
                                        const TSockAddrIn& Address)
{
    auto* socket = qobject_cast<QUdpSocket*>(FindObject(Socket));
    if (!socket)
        SocketError(10038);
    if (Flags != 0)
        SocketError(10045);
    const qint64 sent = socket->writeDatagram(Buffer, std::max(Size, 0), QHostAddress(Address.Address), Address.Port);
    if (sent < 0) {
        // The kernel cannot take the datagram just now. The caller sees 0 and may try again,
        // whereas SocketWriteTo turns it into error 10055 for data that is not empty.
        if (socket->error() == QAbstractSocket::TemporaryError)
            return 0;
        SocketError(ErrorCode(socket->error()));
    }
    return static_cast<int>(sent);
}

QByteArray TCustomWSocket::SocketReadFrom(TSocket Socket, int Flags, TSockAddrIn& Address)
{
    QByteArray data(ReadBufferSize, Qt::Uninitialized);
    const int size = SocketReadBufferFrom(Socket, data.data(), Flags, ReadBufferSize, Address);
    data.truncate(size);
    return data;
}

// Looks first at the datagram held by TUDPServer::Data and only then at the kernel's queue,
// because the held one arrived earlier. A datagram larger than Size raises 10040 instead of being
// cut; a normal read loses it, a peek leaves it waiting.
int TCustomWSocket::SocketReadBufferFrom(TSocket Socket, char* Buffer, int Flags, int Size, TSockAddrIn& Address)
{
    QObject* object = FindObject(Socket);
    auto* socket = qobject_cast<QUdpSocket*>(object);
    if (!socket) {
        if (!qobject_cast<QTcpSocket*>(object))
            SocketError(10038);
        // Fills in the connected peer; if the connection is already gone, Address keeps the
        // caller's value.
        PeerEnd(object, Address);
        return SocketReadBuffer(Socket, Buffer, Flags, Size);
    }
    if (Flags != 0 && Flags != SocketPeekFlag)
        SocketError(10045);
    FReadSince.insert(Socket, true);
    const qint64 size = std::max(Size, 0);
    if (Flags == SocketPeekFlag && FHeld.contains(Socket)) {
        const THeldDatagram& held = FHeld[Socket];
        if (held.Data.size() > size)
            SocketError(10040);
        std::copy_n(held.Data.constData(), held.Data.size(), Buffer);
        Address = held.From;
        return static_cast<int>(held.Data.size());
    }
    if (Flags == SocketPeekFlag) {
        // Qt keeps no datagram of its own, so the kernel's queue is peeked.
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // One byte more than asked for shows up a datagram that is too long: with Size 100 and 150
        // bytes waiting, 101 are copied, and 101 > 100 raises the error below.
        QByteArray scratch(static_cast<int>(size) + 1, Qt::Uninitialized);
        const ssize_t got = ::recvfrom(static_cast<int>(socket->socketDescriptor()), scratch.data(), size + 1,
                                       MSG_PEEK | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            SocketError(ErrnoCode(errno));
        }
        if (got > size)
            SocketError(10040);
        std::copy_n(scratch.constData(), got, Buffer);
        // The kernel gives both parts in network byte order, while TSockAddrIn holds them in host
        // order.
        Address = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
        return static_cast<int>(got);
    }
    if (FHeld.contains(Socket)) {
        // Taken out before the size check, so a held datagram that does not fit is lost just as
        // one in the kernel's queue would be.
        const THeldDatagram held = FHeld.take(Socket);
        if (held.Data.size() > size)
            SocketError(10040);
        std::copy_n(held.Data.constData(), held.Data.size(), Buffer);
        Address = held.From;
        return static_cast<int>(held.Data.size());
    }
    // A return of 0 can mean that nothing waits or that an empty datagram was read; in the second
    // case Address has been set.
    if (!socket->hasPendingDatagrams())
        return 0;
    const qint64 pending = socket->pendingDatagramSize();
    if (pending > size) {
        // Cut, it would pass for the whole datagram: it is dropped and said.
        char none = 0;
        socket->readDatagram(&none, 0);
        SocketError(10040);
    }
    QHostAddress from;
    quint16 fromPort = 0;
    char none = 0;
    // With size 0 the spare byte gives Qt a valid place to write, so a waiting empty datagram is
    // still removed from the queue.
    const qint64 got = socket->readDatagram(size > 0 ? Buffer : &none, size, &from, &fromPort);
    if (got < 0) {
        if (socket->error() == QAbstractSocket::TemporaryError)
            return 0;
        SocketError(ErrorCode(socket->error()));
    }
    Address = AddrOf(from, fromPort);
    return static_cast<int>(got);
}

// Does not return. The checks in this class rely on that: the code after a call uses the socket or
// value that was just tested. The code is stored before the description is asked for.
void TCustomWSocket::SocketError(int Code)
{
    FLastError = Code;
    throw ESocketError(Code, LastErrorDesc().toStdString());
}

// The counterpart of ErrnoCode for errors reported by Qt, using the same numbers, so a refused
// connection is 10061 from either side. The argument is an int holding a
// QAbstractSocket::SocketError; values without a case give -1.
int TCustomWSocket::ErrorCode(int QtError)
{
    switch (static_cast<QAbstractSocket::SocketError>(QtError)) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10024;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::DatagramTooLargeError: return 10040;
    case QAbstractSocket::NetworkError: return 10050;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::UnfinishedSocketOperationError: return 10036;
    case QAbstractSocket::TemporaryError: return 10035;
    case QAbstractSocket::OperationError: return 10022;
    default: return -1;
    }
}

QString TCustomWSocket::ErrorDesc(int Code)
{
    // Remains for codes without a case, among them the -1 of the two mapping functions.
    const char* text = "Not a Winsock error";
    switch (Code) {
    case 10004: text = "Interrupted system call"; break;
    case 10009: text = "Bad file number"; break;
    case 10013: text = "Permission denied"; break;
    case 10014: text = "Bad address"; break;
    case 10022: text = "Invalid argument"; break;
    case 10024: text = "Too many open files"; break;
    case 10035: text = "Operation would block"; break;
    case 10036: text = "Operation now in progress"; break;
    case 10037: text = "Operation already in progress"; break;
    case 10038: text = "Socket operation on nonsocket"; break;
    case 10039: text = "Destination address required"; break;
    case 10040: text = "Message too long"; break;
    case 10041: text = "Protocol wrong type for socket"; break;
    case 10042: text = "Protocol not available"; break;
    case 10043: text = "Protocol not supported"; break;
    case 10044: text = "Socket not supported"; break;
    case 10045: text = "Operation not supported on socket"; break;
    case 10046: text = "Protocol family not supported"; break;
    case 10047: text = "Address family not supported"; break;
    case 10048: text = "Address already in use"; break;
    case 10049: text = "Can't assign requested address"; break;
    case 10050: text = "Network is down"; break;
    case 10051: text = "Network is unreachable"; break;
    case 10052: text = "Network dropped connection on reset"; break;
    case 10053: text = "Software caused connection abort"; break;
    case 10054: text = "Connection reset by peer"; break;
    case 10055: text = "No buffer space available"; break;
    case 10056: text = "Socket is already connected"; break;
    case 10057: text = "Socket is not connected"; break;
    case 10058: text = "Can't send after socket shutdown"; break;
    case 10059: text = "Too many references:can't splice"; break;
    case 10060: text = "Connection timed out"; break;
    case 10061: text = "Connection refused"; break;
    case 10062: text = "Too many levels of symbolic links"; break;
    case 10063: text = "File name is too long"; break;
    case 10064: text = "Host is down"; break;
    case 10065: text = "No route to host"; break;
    case 10066: text = "Directory is not empty"; break;
    case 10067: text = "Too many processes"; break;
    case 10068: text = "Too many users"; break;
    case 10069: text = "Disk quota exceeded"; break;
    case 10070: text = "Stale NFS file handle"; break;
    case 10071: text = "Too many levels of remote in path"; break;
    case 10091: text = "Network subsystem is unusable"; break;
    case 10092: text = "Winsock DLL cannot support this application"; break;
    case 10093: text = "Winsock not initialized"; break;
    case 11001: text = "Host not found"; break;
    case 11002: text = "Non authoritative - host not found"; break;
    case 11003: text = "Non recoverable error"; break;
    case 11004: text = "Valid name, no data record of requested type"; break;
    default: break;
    }
    return QString::fromLatin1(text);
}

// Runs a handler so that its exception does not pass through Qt's event loop, which cannot carry
// one. Code after a call to this therefore runs even when the handler failed, and the closing
// steps depend on it.
void TCustomWSocket::RunEvent(const std::function<void()>& Event)
{
    try {
        Event();
    } catch (...) {
        if (!gShowingEventError) {
            // The box runs its own event loop, where more events arrive.
            gShowingEventError = true;
            vcl::HandleException();
            gShowingEventError = false;
            return;
        }
        try {
            // Raises the current exception again only to sort it by type. An EAbort is dropped
            // without a log entry, as it stands for a deliberate stop.
            throw;
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            TLogger("WSockets").Error(rtl::ExceptionMessage(e).toStdString());
        } catch (...) {
            TLogger("WSockets").Error("Unknown exception");
        }
    }
}

// TTCPServer

TTCPServer::TTCPServer(QObject* AOwner) : TCustomWSocket(AOwner)
{
    // Selects "tcp" in ProtocolName, so service names are looked up among the TCP entries.
    FProtocol = 6;
    FType = 1;
}

TTCPServer::~TTCPServer()
{
    try {
        // Done here because the base destructor closes only the local handle and knows nothing of
        // the client list.
        Close();
    } catch (...) {
        // The objects go with their owner.
    }
}

void TTCPServer::Open()
{
    // A second Open on a listening server does nothing, so a changed port takes effect only after
    // Close.
    if (FSocketState != ssClosed)
        return;
    TSockAddrIn address;
    if (!GetAnySockAddrIn(FPort, address))
        return;
    auto* server = new QTcpServer(this);
    server->setListenBacklogSize(ListenBacklog);
    if (!server->listen(QHostAddress::AnyIPv4, address.Port)) {
        // Read before the server is deleted, since SocketError does not come back to do the
        // clean-up. Up to this point nothing has been registered, so a failed Open leaves the
        // component closed.
        const int code = ErrorCode(server->serverError());
        delete server;
        SocketError(code);
    }
    FServer = server;
    FLocalSocket = Register(server);
    connect(server, &QTcpServer::newConnection, this, &TTCPServer::Accept);
    connect(server, &QTcpServer::acceptError, this, [this, server](QAbstractSocket::SocketError error) {
        // Qt stops accepting after such an error; the listener goes on a
        // moment later rather than never again.
        QTimer::singleShot(AcceptRetryMsec, server, [server] { server->resumeAccepting(); });
        RunEvent([this, error] { SocketError(ErrorCode(error)); });
    });
    FSocketState = ssListening;
}

void TTCPServer::Accept()
{
    // The conditions are tested again for each connection because OnAccept may close the server,
    // which clears FServer. One signal may stand for several waiting connections.
    while (FServer && FSocketState == ssListening && FServer->hasPendingConnections()) {
        QTcpSocket* client = FServer->nextPendingConnection();
        RunEvent([this, client] {
            // Once this much is unread Qt stops taking data from the kernel, and TCP's flow
            // control then slows the sender down, so a slow handler does not let memory grow.
            client->setReadBufferSize(ClientReadBufferLimit);
            const int on = 1;
            // Urgent bytes stay in the normal stream, where the read methods can see them. A
            // client that refuses the option is dropped before it gets a handle.
            if (::setsockopt(static_cast<int>(client->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &on, sizeof on)
                != 0) {
                const int code = ErrnoCode(errno);
                client->abort();
                client->deleteLater();
                SocketError(code);
            }
            // The slots below capture the handle and not the pointer, so a late event for a closed
            // client finds no object and ends quietly.
            const TSocket socket = Register(client);
            // Handlers run outside Qt's signal, so the socket's next data
            // are told even while a handler's error box is open.
            connect(client, &QTcpSocket::readyRead, this, [this, socket] { QueueData(socket); });
            connect(client, &QAbstractSocket::errorOccurred, this,
                    [this, socket](QAbstractSocket::SocketError error) { ClientError(socket, error); });
            connect(client, &QAbstractSocket::disconnected, this, [this, socket] { ClientClosed(socket); });
            // Listed before OnAccept, so the handler may already disconnect this client, and Close
            // will find it.
            FClients.Add(socket);
            if (OnAccept)
                OnAccept(this, socket);
        });
    }
}

void TTCPServer::ClientData(TSocket Socket)
{
    QAbstractSocket* client = FindSocket(Socket);
    // Only waiting data make an event: a queued one may find them read.
    if (FSocketState == ssClosed || !client || client->bytesAvailable() == 0)
        return;
    // Cleared before the handler and set by the read methods. A handler that reads nothing is not
    // called again for the same bytes, which would otherwise keep the event loop spinning.
    FReadSince.insert(Socket, false);
    RunEvent([this, Socket] {
        if (OnData)
            OnData(this, Socket);
    });
    // Qt tells of new data only: what a handler left after its read is told
    // again, as the kernel would.
    QAbstractSocket* socket = FindSocket(Socket);
    // SocketClose removes the mark, so a client closed by the handler fails this test as well as
    // the lookup.
    if (socket && FReadSince.value(Socket) && socket->bytesAvailable() > 0)
        QueueData(Socket);
}

void TTCPServer::QueueData(TSocket Socket)
{
    // At most one call waits per client: three signals before the loop runs lead to one OnData,
    // which finds all the bytes.
    if (FQueued.contains(Socket))
        return;
    FQueued.insert(Socket, true);
    QMetaObject::invokeMethod(
        this,
        [this, Socket] {
            // Cleared before the handler runs, so data arriving during it, for instance while an
            // error box is open, can queue the next call.
            FQueued.remove(Socket);
            ClientData(Socket);
        },
        Qt::QueuedConnection);
}

void TTCPServer::ClientError(TSocket Socket, int QtError)
{
    // The peer's close is the close event itself.
    if (QtError == QAbstractSocket::RemoteHostClosedError)
        return;
    QAbstractSocket* socket = FindSocket(Socket);
    if (!socket)
        return;
    // Kept for ClientClosed, which reads it when the disconnect follows. An error on a client that
    // is still connected is also reported at once.
    FCloseError.insert(Socket, ErrorCode(QtError));
    if (socket->state() == QAbstractSocket::ConnectedState)
        RunEvent([this, QtError] { SocketError(ErrorCode(QtError)); });
}

void TTCPServer::ClientClosed(TSocket Socket)
{
    // Taken even if the method then returns, so the entry does not outlive the client. No entry
    // gives 0, a normal close.
    const int error = FCloseError.take(Socket);
    if (FSocketState == ssClosed || !FindSocket(Socket))
        return;
    // What the client sent before it closed is still told.
    for (QAbstractSocket* socket = FindSocket(Socket); socket && socket->bytesAvailable() > 0;
         socket = FindSocket(Socket)) {
        FReadSince.insert(Socket, false);
        RunEvent([this, Socket] {
            if (OnData)
                OnData(this, Socket);
        });
        if (!FReadSince.value(Socket))
            break;
    }
    // This is the network-down code from ErrorCode. On this path OnClose is not called; the owner
    // learns of the loss from the reported error.
    if (error == 10050) {
        // The client is freed all the same; the error is still told.
        RunEvent([this, Socket] {
            if (FindSocket(Socket))
                Disconnect(Socket);
        });
        RunEvent([this] { SocketError(10050); });
        return;
    }
    // The handle is still valid inside OnClose. The handler has its own RunEvent, so an exception
    // in it does not keep the client from being freed below.
    RunEvent([this, Socket] {
        if (OnClose)
            OnClose(this, Socket);
    });
    RunEvent([this, Socket] {
        // The handler may have disconnected the client itself, and a second SocketClose would
        // raise 10038.
        if (FindSocket(Socket))
            Disconnect(Socket);
    });
}

void TTCPServer::Disconnect(TSocket Socket)
{
    // The lists are cleaned before SocketClose, which may raise, so a dead handle does not stay
    // behind. The handle is passed by value: the caller's own variable is not reset.
    FClients.Delete(Socket);
    FQueued.remove(Socket);
    FCloseError.remove(Socket);
    SocketClose(Socket);
}

void TTCPServer::Close()
{
    if (FSocketState == ssNotStarted || FSocketState == ssClosed)
        return;
    // Disconnect takes the entry out of the list, so the next client moves to position 0; counting
    // an index upwards would skip every second one.
    while (FClients.Count() > 0)
        Disconnect(FClients.Sockets(0));
    FClients.Clear();
    SocketClose(FLocalSocket);
    // The object is only scheduled for deletion, but the pointer is cleared now because Accept
    // tests it after a handler has run.
    FServer = nullptr;
    FSocketState = ssClosed;
}

// TUDPServer

TUDPServer::TUDPServer(QObject* AOwner) : TCustomWSocket(AOwner)
{
    // Selects "udp" in ProtocolName, so service names are looked up among the UDP entries.
    FProtocol = 17;
    FType = 2;
}

TUDPServer::~TUDPServer()
{
    try {
        Close();
    } catch (...) {
        // The objects go with their owner.
    }
}

void TUDPServer::Open()
{
    if (FSocketState != ssClosed)
        return;
    TSockAddrIn address;
    if (!GetAnySockAddrIn(FPort, address))
        return;
    auto* socket = new QUdpSocket(this);
    // Without address sharing, so a port in use is refused as with TCP.
    if (!socket->bind(QHostAddress::AnyIPv4, address.Port, QAbstractSocket::DontShareAddress)) {
        const int code = ErrorCode(socket->error());
        delete socket;
        SocketError(code);
    }
    const int on = 1;
    // Without this option the kernel refuses to send to a broadcast address. A failure here
    // deletes the socket before it is registered, so the component stays closed.
    if (::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        const int code = ErrnoCode(errno);
        delete socket;
        SocketError(code);
    }
    FSocket = socket;
    FLocalSocket = Register(socket);
    connect(socket, &QUdpSocket::readyRead, this, &TUDPServer::QueueData);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // Nothing to read is no error.
        if (error == QAbstractSocket::TemporaryError)
            return;
        RunEvent([this, error] { SocketError(ErrorCode(error)); });
    });
    FSocketState = ssListening;
}

void TUDPServer::QueueData()
{
    // One flag is enough because the component has a single socket. Signals that come before the
    // queued call add no further calls.
    if (FQueued)
        return;
    FQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before Data, so a datagram that arrives while the handler runs can queue
            // another call.
            FQueued = false;
            Data();
        },
        Qt::QueuedConnection);
}

void TUDPServer::Data()
{
    if (FSocketState == ssClosed || !FSocket)
        return;
    // A copy, because the handler may call Close, which resets the member; the checks after the
    // handler still need the old number.
    const TSocket socket = FLocalSocket;
    // Qt may tell of a datagram already read, and then tells of no other
    // until a read is tried: the try re-arms it. Only waiting data make an
    // event; a datagram that came just then is held for the handler's read.
    if (!FHeld.contains(socket) && !FSocket->hasPendingDatagrams()) {
        // One byte more than the largest datagram, so what is held is complete.
        QByteArray datagram(MaxIPv4Datagram + 1, Qt::Uninitialized);
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 got = FSocket->readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        if (got < 0)
            return;
        datagram.truncate(static_cast<int>(got));
        // Already removed from the kernel's queue, this datagram exists only here until
        // SocketReadBufferFrom hands it over or SocketClose discards it.
        FHeld.insert(socket, {datagram, AddrOf(from, fromPort)});
    }
    FReadSince.insert(socket, false);
    RunEvent([this, socket] {
        if (OnData)
            OnData(this, socket);
    });
    // Qt tells again once a datagram was read; this covers a handler whose
    // error box held the loop meanwhile.
    if (FSocket && FReadSince.value(socket) && (FHeld.contains(socket) || FSocket->hasPendingDatagrams()))
        QueueData();
}

void TUDPServer::Close()
{
    if (FSocketState == ssNotStarted || FSocketState == ssClosed)
        return;
    // Also discards the read mark and a datagram still held, so a later Open starts without old
    // data.
    SocketClose(FLocalSocket);
    FSocket = nullptr;
    FSocketState = ssClosed;
}
