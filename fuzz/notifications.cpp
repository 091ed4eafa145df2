// Notification records, the archive they go into, and ReadNotification
// assembling one from the FN's data blocks.

#include "fuzz/FuzzCheck.h"

#include "foundation/BinUtils.h"
#include "foundation/untDriver.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "testprog/fn/untFNNotificationArchive.h"
#include "tests/support/ScriptedDriverInstall.h"

#include <deque>

namespace {

// One scripted answer of the block command: Code is what the call returns, and the other fields
// are the properties set before it returns.
struct TBlock {
    int Code = 0;
    int Offset = 0;
    int Size = 0;
    int Number = 0;
    QByteArray Bytes;
};

void Archive(const QByteArray& data)
{
    TFNNotificationArchive archive("prog", "rnm", "serial", 4);
    // BinToInt counts positions from 1, so this reads the CRC at indexes 2 and 3; the size test
    // keeps that read inside the data.
    const bool good = data.size() >= 4 && BinToInt(data, 3, 2) == NotificationCRC(data);
    try {
        archive.Add(7, data);
        FUZZ_CHECK(good);
    } catch (const Exception&) {
        FUZZ_CHECK(!good);
        return;
    }
    const QByteArray file = archive.GetFileData();
    // The archive puts 4 bytes of its own between the header and the data of a record.
    FUZZ_CHECK(file.size() == TFNNotificationArchive::HeaderSize + 4 + data.size());
    FUZZ_CHECK(file.mid(TFNNotificationArchive::HeaderSize + 4) == data);
    // The file's CRC covers everything except its own four bytes, so they are cut out before it is
    // computed again.
    QByteArray covered = file;
    covered.remove(TFNNotificationArchive::CrcOffset, 4);
    FUZZ_CHECK(BinToInt(file, TFNNotificationArchive::CrcOffset + 1, 4) == CRC32(covered));
}

// The blocks: code, offset, size (2 bytes), number, length, then the bytes.
std::deque<TBlock> Blocks(const uint8_t* data, size_t size)
{
    std::deque<TBlock> blocks;
    size_t k = 0;
    while (k + 6 <= size && blocks.size() < 64) {
        TBlock b;
        // Most bytes give success, so that long streams occur: 0 to 239 become 0, 240 becomes 8,
        // and 241 to 255 become -15 to -1.
        b.Code = data[k] < 240 ? 0 : data[k] == 240 ? 8 : data[k] - 256;
        b.Offset = data[k + 1] < 200 ? 0 : data[k + 1];
        b.Size = data[k + 2] | data[k + 3] << 8;
        b.Number = data[k + 4];
        // The length is cut to what is left: with 10 bytes in all and k at 0, a length byte of 9
        // gives 4. The loop condition keeps the subtraction from wrapping.
        const size_t length = std::min<size_t>(data[k + 5], size - k - 6);
        b.Bytes = QByteArray(reinterpret_cast<const char*>(data + k + 6), static_cast<qsizetype>(length));
        blocks.push_back(b);
        k += 6 + length;
    }
    return blocks;
}

void Read(std::deque<TBlock> stream)
{
    ScriptedDriverInstall install;
    QByteArray expected;
    int lastNumber = 0;
    install.Script().OnCall("FNReadNotificationBlock", [&](ScriptedDriver& d) {
        // A stream that has run out answers 8, the same code that byte 240 gives.
        if (stream.empty()) return 8;
        const TBlock b = stream.front();
        stream.pop_front();
        d.Set("DataOffset", b.Offset).Set("NotificationSize", b.Size).Set("NotificationNumber", b.Number);
        d.Set("DataBlock", rtl::BytesToUtf8(rtl::CodePage::Cp1251, b.Bytes.toStdString()));
        // Only blocks answered with 0 count towards the expected data and number.
        if (b.Code == 0) {
            expected += b.Bytes;
            lastNumber = b.Number;
        }
        return b.Code;
    });
    // The results start with values that are neither empty nor zero, so the false branch proves
    // that ReadNotification cleared them.
    int number = -1;
    QByteArray data = "stale";
    uint16_t crc = 1;
    try {
        if (ReadNotification(Driver(), number, data, &crc)) {
            FUZZ_CHECK(data == expected);
            FUZZ_CHECK(number == lastNumber);
            FUZZ_CHECK(crc == NotificationCRC(data));
        } else {
            FUZZ_CHECK(number == 0 && data.isEmpty() && crc == 0);
        }
    } catch (const Exception&) {
        // Cancelled, or a stream that does not add up: refused, not read.
    }
    FreeDriver();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TNotification n(nullptr, 1, bytes);
    FUZZ_CHECK(n.GetCRC() == NotificationCRC(bytes));
    FUZZ_CHECK(n.GetData().size() == 4 + bytes.size());
    Archive(bytes);
    Read(Blocks(data, size));
    return 0;
}
