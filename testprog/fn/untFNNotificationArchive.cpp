/*
 * Reads notifications from the driver and builds the binary file that holds a set of them.
 * ReadNotification joins the driver's blocks into one notification, and Add checks a
 * notification's stored CRC against the computed one. GetFileData lays out a header of fixed width
 * followed by the notifications, with a CRC-32 in the header's last field, and SaveToFile writes
 * these bytes.
 */
#include "testprog/fn/untFNNotificationArchive.h"

#include "foundation/BinUtils.h"
#include "foundation/untDriver.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"
#include "testprog/frame/LangUtils.h"


#include <array>

namespace {

// Byte table of the usual reflected CRC-32, computed at compile time through the constexpr
// variable below.
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto Crc32Table = MakeCrc32Table();

// Works on the raw running value, leaving the starting value and the final inversion to the
// caller, so that separate ranges can be chained into one checksum.
uint32_t Crc32Update(uint32_t crc, const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        crc = Crc32Table[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::string FileNameText(const QString& name)
{
    return name.toStdString();
}

} // namespace

// The common CRC-32: the nine characters "123456789" give 0xCBF43926.
uint32_t CRC32(const QByteArray& Data)
{
    return Crc32Update(0xFFFFFFFFu, Data.constData(), Data.size()) ^ 0xFFFFFFFFu;
}

// The result has exactly N bytes, longer input being cut, which keeps the header fields after it
// in place.
QByteArray AddFinalSpaces(const QByteArray& S, int N)
{
    if (N <= 0)
        return {};
    if (S.size() > N)
        return S.left(N);
    return S + QByteArray(N - S.size(), ' ');
}

// Maps one byte to one byte, so a padded field keeps its width; a character that code page 866
// lacks becomes "?".
QByteArray AnsiToOem(const QByteArray& S)
{
    QByteArray result(S.size(), '\0');
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t ch = rtl::ByteToUnicode(rtl::CodePage::Cp1251, static_cast<uint8_t>(S[i]));
        result[i] = static_cast<char>(rtl::UnicodeToByte(rtl::CodePage::Cp866, ch).value_or('?'));
    }
    return result;
}

TFNNotificationArchive::TFNNotificationArchive(QByteArray AProgName, QByteArray ARNM,
                                               QByteArray AFNSerial, int AFFDVersion)
    : FProgName(std::move(AProgName)), FRNM(std::move(ARNM)), FFNSerial(std::move(AFNSerial)),
      FFFDVersion(AFFDVersion)
{
}

void TFNNotificationArchive::Add(int ANumber, const QByteArray& AData)
{
    const auto* item = new TNotification(&FNotifications, ANumber, AData);
    // Without bytes 3-4 there is no stored CRC to compare, whatever the
    // computed one happens to be.
    if (AData.size() < 4)
        RaiseError("Notification " + std::to_string(ANumber) + ": data too short (" + std::to_string(AData.size())
                   + " bytes)");
    if (BinToInt(AData, 3, 2) != item->GetCRC())
        RaiseError("Notification " + std::to_string(ANumber) + ": Invalid CRC");
}

QByteArray TFNNotificationArchive::GetFileData() const
{
    const int count = FNotifications.Count();
    if (count == 0)
        RaiseError(GetRes("Нет ни одного уведомления").toStdString());

    QByteArray data;
    // The fields are 66, 256, 20, 16, 1 and three times 4 bytes wide, so the CRC field begins at
    // 371 and the header ends at 375. CrcOffset and HeaderSize have to agree with any change here.
    data += AnsiToOem(AddFinalSpaces(rtl::QStringToAnsi(QStringLiteral("Отчет о реализации маркированного товара")), 66));
    data += AnsiToOem(AddFinalSpaces(FProgName, 256));
    data += AddFinalSpaces(FRNM, 20);
    data += AddFinalSpaces(FFNSerial, 16);
    data += static_cast<char>(FFFDVersion & 0xFF);
    // The first and last numbers are taken by position, not by comparing, so the order of the list
    // decides them.
    data += Int2ValueTLV(4, FNotifications.Items(0)->Number());
    data += Int2ValueTLV(4, FNotifications.Items(count - 1)->Number());
    data += Int2ValueTLV(4, count);
    // Holds the place of the CRC, which can be computed only after the notifications are appended.
    data += QByteArray(4, '\0');
    for (int i = 0; i < count; ++i)
        data += FNotifications.Items(i)->GetData();

    // The checksum runs over the header up to its own field and then over everything after the
    // header, as if the two were adjacent.
    uint32_t crc = Crc32Update(0xFFFFFFFFu, data.constData(), CrcOffset);
    crc = Crc32Update(crc, data.constData() + HeaderSize, data.size() - HeaderSize) ^ 0xFFFFFFFFu;
    data.replace(CrcOffset, 4, Int2ValueTLV(4, crc));
    return data;
}

void TFNNotificationArchive::SaveToFile(const QString& AFileName) const
{
    // Everything that can be refused is refused before the file is touched.
    const QByteArray data = GetFileData();

    QString why;
    if (!vcl::WriteFileAtomic(AFileName, data, &why))
        throw EInOutError("Cannot write file \"" + FileNameText(AFileName) + "\". " + why.toStdString());
}

// The outputs are cleared at the start and filled only once the notification is complete, so false
// or an exception leaves no partial data in them.
bool ReadNotification(TDriver& ADriver, int& Number, QByteArray& Data, uint16_t* CRC)
{
    constexpr int NoMoreData = 8;
    Number = 0;
    Data.clear();
    if (CRC)
        *CRC = 0;

    int number = 0;
    QByteArray data;
    for (;;) {
        const int code = ADriver.FNReadNotificationBlock();
        // Applies in the middle of a notification too: the blocks gathered so far are dropped.
        if (code == NoMoreData)
            return false;
        TDriver::Check(code);
        // The first block has to start at offset 0; otherwise the beginning of the notification is
        // not there and nothing is returned.
        if (data.isEmpty() && ADriver.DataOffset() != 0)
            return false;
        const int size = ADriver.NotificationSize();
        number = ADriver.NotificationNumber();
        const QByteArray block = rtl::QStringToAnsi(ADriver.DataBlock());
        data += block;
        if (data.size() == size)
            break;
        if (data.size() > size)
            RaiseError("Notification " + std::to_string(number) + ": data exceed its size ("
                       + std::to_string(data.size()) + " of " + std::to_string(size) + " bytes)");
        // An empty block brings the data no nearer to their size, so without this test the loop
        // might never end.
        if (block.isEmpty())
            RaiseError("Notification " + std::to_string(number) + ": empty data block");
    }
    Number = number;
    Data = data;
    if (CRC)
        *CRC = NotificationCRC(Data);
    return true;
}
