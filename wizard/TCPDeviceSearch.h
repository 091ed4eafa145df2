#pragma once
// Listens for the registers' network announcements (UDP datagrams carrying
// serial number, address and port) and reports each serial number once per
// activation. Datagrams are handled on the GUI thread.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUdpSocket;
class TTCPSearchItems;

inline constexpr quint16 DefaultAnnouncementPort = 16327;
// Longer datagrams are no announcement.
inline constexpr qsizetype MaxAnnouncementSize = 512;
// Registers listed at most per activation.
inline constexpr int MaxAnnouncedDevices = 256;

struct TAnnouncement {
    QString Serial;
    QString IP;
    int Port = 0;
};

// One announcement's text read as the register writes it; nullopt when a key
// is missing, the serial is empty or unprintable, the address no IPv4
// address or the port no number in 1-65535.
std::optional<TAnnouncement> ParseAnnouncement(const QByteArray& Datagram);

class TTCPSearchItem {
public:
    // Enters the owner's list (when given).
    TTCPSearchItem(TTCPSearchItems* AOwner, QString ASerial, QString AIP, int APort);
    // Leaves the owner's list first.
    ~TTCPSearchItem();
    TTCPSearchItem(const TTCPSearchItem&) = delete;
    TTCPSearchItem& operator=(const TTCPSearchItem&) = delete;

    const QString& Serial() const { return FSerial; }
    int Port() const { return FPort; }
    const QString& IP() const { return FIP; }

private:
    friend class TTCPSearchItems;
    TTCPSearchItems* FOwner;
    QString FSerial;
    int FPort;
    QString FIP;
};

// Owns its items.
class TTCPSearchItems {
public:
    TTCPSearchItems() = default;
    ~TTCPSearchItems();
    TTCPSearchItems(const TTCPSearchItems&) = delete;
    TTCPSearchItems& operator=(const TTCPSearchItems&) = delete;

    TTCPSearchItem* Add(const QString& Serial, const QString& IP, int Port);
    // Exact, case-sensitive; null when none.
    TTCPSearchItem* FindBySerial(const QString& ASerial) const;
    void Clear();
    TTCPSearchItem* GetItem(int Index) const;
    int Count() const { return static_cast<int>(FList.size()); }

private:
    friend class TTCPSearchItem;
    std::vector<TTCPSearchItem*> FList;
};

class TTCPDeviceSearch : public QObject {
    Q_OBJECT
public:
    explicit TTCPDeviceSearch(quint16 APort = DefaultAnnouncementPort, QObject* Parent = nullptr);
    ~TTCPDeviceSearch() override;

    // Listens on the port on every IPv4 address; false (with ErrorString)
    // when the port cannot be had.
    bool Start();
    // Stops listening and forgets the registers heard so far.
    void Stop();
    bool Active() const;
    QString ErrorString() const { return FError; }
    // The port listened on (the one the system chose for port 0).
    quint16 LocalPort() const;

    TTCPSearchItems& Items() { return FItems; }
    // Each serial number heard first since the last Stop.
    std::function<void(TTCPSearchItem*)> OnFound;

    // The announcement handling, for a datagram read off the socket.
    void UDPRead(const QByteArray& Datagram);

private:
    void ReadPending();

    quint16 FPort;
    QUdpSocket* FServer;
    TTCPSearchItems FItems;
    QString FError;
};

// The port the wizard's TCP page listens on; tests choose their own (0: any).
void SetAnnouncementPort(quint16 Port);
quint16 AnnouncementPort();
