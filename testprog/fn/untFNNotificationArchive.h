#pragma once
// The notification archive file: the report on the sale of marked goods, a
// fixed 375-byte header followed by the notifications as tag records.

#include "testprog/fn/Notifications.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TDriver;

// The standard CRC-32 (IEEE 802.3, reflected, init and final XOR 0xFFFFFFFF).
uint32_t CRC32(const QByteArray& Data);

// The first N bytes of S, or S padded with blanks to N bytes.
QByteArray AddFinalSpaces(const QByteArray& S, int N);
// ANSI (CP1251) bytes as OEM (CP866) bytes, one byte per character; a
// character CP866 lacks becomes '?'.
QByteArray AnsiToOem(const QByteArray& S);

class TFNNotificationArchive {
public:
    static constexpr int HeaderSize = 375;
    static constexpr int CrcOffset = 371;

    // The texts are ANSI bytes; only the low byte of AFFDVersion is stored.
    TFNNotificationArchive(QByteArray AProgName, QByteArray ARNM, QByteArray AFNSerial, int AFFDVersion);
    TFNNotificationArchive(const TFNNotificationArchive&) = delete;
    TFNNotificationArchive& operator=(const TFNNotificationArchive&) = delete;

    // Appends the notification, then checks its stored CRC; on a mismatch
    // the record stays and "Notification n: Invalid CRC" is raised. Data
    // shorter than 4 bytes hold no CRC and are refused the same way.
    void Add(int ANumber, const QByteArray& AData);
    // The whole file, CRC-32 filled in.
    QByteArray GetFileData() const;
    // Writes the file in one piece: on any failure the target is left as it was.
    void SaveToFile(const QString& AFileName) const;

    const TNotifications& Notifications() const { return FNotifications; }

private:
    QByteArray FProgName;
    QByteArray FRNM;
    QByteArray FFNSerial;
    int FFFDVersion;
    TNotifications FNotifications;
};

// Assembles one notification from the FN's data blocks, after
// FNBeginReadNotifications. False when no more notifications come (code 8)
// or a block does not begin one; any other non-zero code cancels silently.
// Blocks beyond NotificationSize, or an empty block before it is reached,
// raise an error rather than read on into the next notification. CRC, when
// given, receives the notification's computed CRC (0 on False).
bool ReadNotification(TDriver& ADriver, int& Number, QByteArray& Data, uint16_t* CRC = nullptr);
