#pragma once
// Marking-code notifications as the FN delivers them, and the CRC-16 that
// guards them.

#include <QByteArray>

#include <cstdint>
#include <vector>

// CRC-16, most significant bit first; the test program always passes
// Poly 0x1021 and Init 0xFFFF (CRC-16/CCITT-FALSE).
uint16_t CRCCITT16(const QByteArray& S, uint32_t Poly, uint32_t Init);

// The CRC of notification bytes: bytes 1-2 and 5 to the end (bytes 3-4
// hold the CRC itself, low byte first).
uint16_t NotificationCRC(const QByteArray& Data);

// Value as Len bytes, least significant first; Len must be 1 to 8.
QByteArray Int2ValueTLV(int Len, int64_t Value);

class TNotifications;

class TNotification {
public:
    explicit TNotification(TNotifications* AOwner, int ANumber = 0, QByteArray AData = {});
    ~TNotification();
    TNotification(const TNotification&) = delete;
    TNotification& operator=(const TNotification&) = delete;

    int Number() const { return FNumber; }
    const QByteArray& Data() const { return FData; }
    TNotifications* Owner() const { return FOwner; }

    void SetOwner(TNotifications* Value);
    uint16_t GetCRC() const;
    // The archive record: tag 201, the data length (2 bytes each), the data.
    // Data that does not fit the 16-bit length is refused.
    QByteArray GetData() const;

private:
    friend class TNotifications;
    int FNumber;
    QByteArray FData;
    TNotifications* FOwner = nullptr;
};

// Owns its notifications, in the order of insertion.
class TNotifications {
public:
    TNotifications() = default;
    ~TNotifications();
    TNotifications(const TNotifications&) = delete;
    TNotifications& operator=(const TNotifications&) = delete;

    void Clear();
    int Count() const { return static_cast<int>(FList.size()); }
    TNotification* Items(int Index) const;

    void InsertItem(TNotification* Item);
    void RemoveItem(TNotification* Item);

private:
    std::vector<TNotification*> FList;
};
