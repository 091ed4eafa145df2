/*
 * Collects the registers that announce themselves over UDP. The socket's readyRead leads to
 * ReadPending, which drains the datagrams into UDPRead; that parses each one, drops known serials
 * and reports a new item through OnFound. Items enter and leave their owner's list in their own
 * constructor and destructor, and the list deletes what is left in it. Stop and the destructor
 * clear the list, so item pointers handed out must not be used after that.
 */
#include "wizard/TCPDeviceSearch.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>

namespace {

constexpr int MaxSerialLength = 64;

std::atomic<quint16>& ListenPort()
{
    static std::atomic<quint16> port {DefaultAnnouncementPort};
    return port;
}

// From three (or five) places after Key's start, cut at the first ";".
QString ValueAfter(const QString& T, qsizetype KeyAt, qsizetype Skip)
{
    QString value = T.mid(KeyAt + Skip);
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        value.truncate(semicolon);
    return value;
}

bool PrintableSerial(const QString& S)
{
    // A blank counts as unprintable too, so a serial with a space inside is refused.
    if (S.isEmpty() || S.size() > MaxSerialLength)
        return false;
    return std::all_of(S.begin(), S.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

// Four decimal octets 0-255, one to three digits each.
bool IPv4Text(const QString& S)
{
    const QStringList parts = S.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

} // namespace

std::optional<TAnnouncement> ParseAnnouncement(const QByteArray& Datagram)
{
    if (Datagram.isEmpty() || Datagram.size() > MaxAnnouncementSize)
        return std::nullopt;
    // Each byte the character of that code.
    QString T = QString::fromLatin1(Datagram);
    const qsizetype sn = T.indexOf(QLatin1String("SN"));
    if (sn < 0 || !T.contains(QLatin1String("IP")) || !T.contains(QLatin1String("port")))
        return std::nullopt;
    TAnnouncement a;
    a.Serial = ValueAfter(T, sn, 3);
    // Without a ";" indexOf gives -1, so nothing is removed.
    T.remove(0, T.indexOf(QLatin1Char(';')) + 1);
    const qsizetype ip = T.indexOf(QLatin1String("IP"));
    if (ip < 0)
        return std::nullopt;
    a.IP = ValueAfter(T, ip, 3);
    // The ";" and the blank after it; without a ";" the first character.
    T.remove(0, T.indexOf(QLatin1Char(';')) + 2);
    const qsizetype port = T.indexOf(QLatin1String("port"));
    if (port < 0)
        return std::nullopt;
    const QString portText = T.mid(port + 5).trimmed();
    // Signs and inner blanks are refused here, and five digits (99999 at most) always fit an int;
    // the range is checked after the conversion.
    if (portText.isEmpty() || portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    a.Port = portText.toInt();
    if (a.Port < 1 || a.Port > 65535 || !PrintableSerial(a.Serial) || !IPv4Text(a.IP))
        return std::nullopt;
    return a;
}

TTCPSearchItem::TTCPSearchItem(TTCPSearchItems* AOwner, QString ASerial, QString AIP, int APort)
    : FOwner(AOwner), FSerial(std::move(ASerial)), FPort(APort), FIP(std::move(AIP))
{
    if (FOwner)
        FOwner->FList.push_back(this);
}

TTCPSearchItem::~TTCPSearchItem()
{
    // This makes deleting a single item directly as good as clearing: the list keeps no dangling
    // pointer.
    if (FOwner)
        std::erase(FOwner->FList, this);
}

TTCPSearchItems::~TTCPSearchItems()
{
    Clear();
}

TTCPSearchItem* TTCPSearchItems::Add(const QString& Serial, const QString& IP, int Port)
{
    return new TTCPSearchItem(this, Serial, IP, Port);
}

TTCPSearchItem* TTCPSearchItems::FindBySerial(const QString& ASerial) const
{
    for (TTCPSearchItem* item : FList)
        if (item->Serial() == ASerial)
            return item;
    return nullptr;
}

void TTCPSearchItems::Clear()
{
    // Each delete takes the item out of FList through its destructor, which is what ends the loop.
    // Iterating over the list here would use iterators that the erase has invalidated.
    while (!FList.empty())
        delete FList.back();
}

TTCPSearchItem* TTCPSearchItems::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FList[static_cast<size_t>(Index)];
}

TTCPDeviceSearch::TTCPDeviceSearch(quint16 APort, QObject* Parent)
    : QObject(Parent), FPort(APort), FServer(new QUdpSocket(this))
{
    connect(FServer, &QUdpSocket::readyRead, this, &TTCPDeviceSearch::ReadPending);
}

TTCPDeviceSearch::~TTCPDeviceSearch()
{
    FItems.Clear();
    FServer->close();
}

bool TTCPDeviceSearch::Start()
{
    // A second Start while listening keeps the socket and the items heard so far.
    if (Active())
        return true;
    FError.clear();
    if (!FServer->bind(QHostAddress::AnyIPv4, FPort, QAbstractSocket::DontShareAddress)) {
        // The text is taken before closing, so that closing cannot change what ErrorString
        // reports.
        FError = FServer->errorString();
        FServer->close();
        return false;
    }
    return true;
}

void TTCPDeviceSearch::Stop()
{
    FServer->close();
    FItems.Clear();
}

bool TTCPDeviceSearch::Active() const
{
    return FServer->state() == QAbstractSocket::BoundState;
}

quint16 TTCPDeviceSearch::LocalPort() const
{
    return FServer->localPort();
}

void TTCPDeviceSearch::ReadPending()
{
    // Qt does not signal readyRead again while a datagram waits unread, so all are taken, and one
    // that is too long is still received in order to be dropped.
    while (FServer->hasPendingDatagrams()) {
        const qint64 size = FServer->pendingDatagramSize();
        // One byte more than allowed, so that a longer datagram shows.
        const QNetworkDatagram datagram = FServer->receiveDatagram(MaxAnnouncementSize + 1);
        if (size >= 0 && size <= MaxAnnouncementSize)
            UDPRead(datagram.data());
    }
}

void TTCPDeviceSearch::UDPRead(const QByteArray& Datagram)
{
    const std::optional<TAnnouncement> a = ParseAnnouncement(Datagram);
    // The first announcement of a serial wins: a later one with another address or port is ignored
    // until the list is cleared. Once the list is full, new serials are dropped silently.
    if (!a || FItems.FindBySerial(a->Serial) || FItems.Count() >= MaxAnnouncedDevices)
        return;
    TTCPSearchItem* item = FItems.Add(a->Serial, a->IP, a->Port);
    // The item is already in the list here and stays owned by it.
    if (OnFound)
        OnFound(item);
}

void SetAnnouncementPort(quint16 Port)
{
    // A search already constructed keeps the port it was given.
    ListenPort() = Port;
}

quint16 AnnouncementPort()
{
    return ListenPort();
}
