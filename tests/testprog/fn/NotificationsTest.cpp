/*
 * Checks the CRC helpers, the notification list and the notification archive by comparing their
 * output with fixed bytes and independently computed sums. MakeNotification builds input whose
 * stored CRC is right, so a test can damage a chosen byte and see the record refused. The archive
 * tests follow one path: Add checks a record, SaveToFile writes a 375-byte header and then the
 * records, and ReadAll with Le32 takes the result apart. Files go to a temporary directory made by
 * each test that needs one.
 */
#include "testprog/fn/Notifications.h"
#include "testprog/fn/untFNNotificationArchive.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Notification bytes with a correct CRC in bytes 3-4.
QByteArray MakeNotification(const QByteArray& head, const QByteArray& tail)
{
    // The sum covers head and tail without the CRC itself, and is then stored low byte first. The
    // head has to be 2 bytes long for the CRC to land at indexes 2 and 3: "\x10\x20" with "abc"
    // gives 2 + 2 + 3 = 7 bytes.
    const uint16_t crc = CRCCITT16(head + tail, 0x1021, 0xFFFF);
    return head + char(crc & 0xFF) + char(crc >> 8) + tail;
}

// Bit by bit, to check the table-driven one against.
uint32_t Crc32Bitwise(const QByteArray& data)
{
    // This is the reflected form, which shifts right. The subtraction 0u - (crc & 1) yields a mask
    // of all ones when the low bit is set and zero otherwise, so the polynomial is applied without
    // a branch.
    uint32_t crc = 0xFFFFFFFF;
    for (char ch : data) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Goes from the highest byte down, so the bytes 4D 00 00 00 give 77. The cast to uint8_t keeps
// bytes from 80 up from being sign-extended into the rest of the value.
uint32_t Le32(const QByteArray& data, int offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(data[offset + i]);
    return v;
}

// A failed open is recorded but does not stop the test; the caller then compares against an empty
// array.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(Notifications, CrcCheckValues)
{
    // These are the well-known check values of both algorithms for the digits 1 to 9. Empty input
    // returns the start value FFFF from the 16-bit sum, while CRC32 inverts its start value at the
    // end and gives 0.
    EXPECT_EQ(CRCCITT16("123456789", 0x1021, 0xFFFF), 0x29B1);
    EXPECT_EQ(CRCCITT16("", 0x1021, 0xFFFF), 0xFFFF);
    EXPECT_EQ(CRC32("123456789"), 0xCBF43926u);
    EXPECT_EQ(CRC32(""), 0u);
}

TEST(Notifications, CrcLeavesOutTheStoredCrcBytes)
{
    const QByteArray data = MakeNotification("\x01\x02", "\x03\x04\x05");
    TNotifications list;
    auto* item = new TNotification(&list, 7, data);
    EXPECT_EQ(item->GetCRC(), CRCCITT16("\x01\x02\x03\x04\x05", 0x1021, 0xFFFF));
    QByteArray changed = data;
    // Index 2 is the first stored CRC byte, so inverting it must leave the computed sum as it was.
    changed[2] = char(changed[2] ^ 0xFF);
    EXPECT_EQ(NotificationCRC(changed), item->GetCRC());
}

TEST(Notifications, Int2ValueTLV)
{
    // The value is written low byte first in the given number of bytes: 201 is C9 and becomes C9
    // 00. The explicit size 2 is needed because a zero byte would otherwise end the literal.
    EXPECT_EQ(Int2ValueTLV(2, 201), QByteArray("\xC9\x00", 2));
    EXPECT_EQ(Int2ValueTLV(4, 0x01020304), QByteArray("\x04\x03\x02\x01"));
    EXPECT_EQ(Int2ValueTLV(8, -1), QByteArray(8, '\xFF'));
    // Lengths just outside 1 to 8, and a negative one, must throw instead of writing a cut value.
    for (int len : {0, 9, -1}) {
        try {
            Int2ValueTLV(len, 1);
            FAIL() << len;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "to large data");
        }
    }
}

TEST(Notifications, OwnershipFollowsSetOwner)
{
    TNotifications a, b;
    auto* first = new TNotification(&a, 1);
    auto* second = new TNotification(&a, 2);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.Items(1), second);

    // Changing the owner has to take the item out of the old list and put it into the new one, so
    // the counts go from 2 and 0 to 1 and 1.
    second->SetOwner(&b);
    EXPECT_EQ(a.Count(), 1);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(second->Owner(), &b);

    delete first; // leaves its list
    EXPECT_EQ(a.Count(), 0);
    EXPECT_THROW(a.Items(0), ERangeError);

    // An item on the stack may join a list as long as it leaves again; SetOwner(nullptr) detaches
    // it without deleting it.
    TNotification loose(nullptr, 3);
    loose.SetOwner(&a);
    loose.SetOwner(nullptr);
    EXPECT_EQ(a.Count(), 0);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
}

TEST(Notifications, RecordTooLongForItsLengthFieldIsRefused)
{
    // FFFF is the largest length that fits the two-byte field; the 4 extra bytes are the tag and
    // that length. One byte more can still be constructed, and the refusal comes from GetData.
    TNotification ok(nullptr, 1, QByteArray(0xFFFF, 'x'));
    EXPECT_EQ(ok.GetData().size(), 4 + 0xFFFF);
    TNotification big(nullptr, 2, QByteArray(0x10000, 'x'));
    EXPECT_THROW(big.GetData(), Exception);
}

TEST(NotificationArchive, AddChecksTheStoredCrc)
{
    TFNNotificationArchive archive("p", "r", "s", 4);
    archive.Add(1, MakeNotification("\x10\x20", "abc"));

    QByteArray bad = MakeNotification("\x10\x20", "abc");
    // Flips one bit in the high byte of the stored CRC, leaving the payload intact, so the
    // mismatch can come from the stored sum alone.
    bad[3] = char(bad[3] ^ 1);
    try {
        archive.Add(42, bad);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Notification 42: Invalid CRC");
    }
    EXPECT_EQ(archive.Notifications().Count(), 2); // the rejected record stays

    // Fewer than 4 bytes hold no CRC, even where the computed one is 0 as
    // the missing stored one would read.
    ASSERT_EQ(NotificationCRC("\xFF\xFF"), 0);
    struct Case { QByteArray data; const char* message; };
    const Case cases[] = {
        {"\x01\x02\x03", "Notification 43: data too short (3 bytes)"},
        {"\xFF\xFF", "Notification 43: data too short (2 bytes)"},
        {"", "Notification 43: data too short (0 bytes)"},
    };
    // ADD_FAILURE is used here because FAIL would return from the test and skip the remaining
    // cases.
    for (const Case& c : cases) {
        try {
            archive.Add(43, c.data);
            ADD_FAILURE() << c.message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(NotificationArchive, EmptyArchiveTouchesNoFile)
{
    // The check for an empty archive has to come before the file is created, or a useless file
    // would be left behind.
    QTemporaryDir dir;
    const QString name = dir.filePath("a.crpt2");
    TFNNotificationArchive archive("p", "r", "s", 4);
    try {
        archive.SaveToFile(name);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Нет ни одного уведомления");
    }
    EXPECT_FALSE(QFile::exists(name));
}

TEST(NotificationArchive, GoldenFileWithOneNotification)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("one.crpt2");
    const QByteArray notification = MakeNotification("\xA1\xB2", "\x07");
    ASSERT_EQ(notification.size(), 5);

    // The name is 5 + 300 = 305 bytes long, so cutting it to 256 leaves 251 of the letters N after
    // the first word and its blank.
    const QByteArray progName = rtl::QStringToAnsi(QStringLiteral("Тест ")) + QByteArray(300, 'N');
    TFNNotificationArchive archive(progName, "0000000001008723", "9999078900", 0x104);
    archive.Add(77, notification);
    archive.SaveToFile(name);

    // The fields follow each other without gaps: title 66, program name 256, then 20 and 16 bytes
    // of text, which ends at 358. One byte and four 4-byte numbers bring the header to 375.
    const QByteArray f = ReadAll(name);
    ASSERT_EQ(f.size(), 375 + 4 + 5);

    // Title in CP866, blank-padded to 66.
    EXPECT_EQ(f.left(6), QByteArray("\x8E\xE2\xE7\xA5\xE2 "));
    EXPECT_EQ(f.mid(40, 26), QByteArray(26, ' '));
    // Program name in CP866, cut to 256.
    EXPECT_EQ(f.mid(66, 5), QByteArray("\x92\xA5\xE1\xE2 "));
    EXPECT_EQ(f.mid(71, 251), QByteArray(251, 'N'));
    EXPECT_EQ(f.mid(322, 20), QByteArray("0000000001008723    "));
    EXPECT_EQ(f.mid(342, 16), QByteArray("9999078900      "));
    // The field is one byte wide, so 0x104 is stored as 04.
    EXPECT_EQ(static_cast<uint8_t>(f[358]), 0x04);
    EXPECT_EQ(Le32(f, 359), 77u);
    EXPECT_EQ(Le32(f, 363), 77u);
    EXPECT_EQ(Le32(f, 367), 1u);
    // The file's CRC cannot cover its own four bytes at 371 to 374, so the expected sum is taken
    // over what lies before and after them.
    EXPECT_EQ(Le32(f, 371), Crc32Bitwise(f.left(371) + f.mid(375)));
    EXPECT_EQ(f.mid(375), QByteArray("\xC9\x00\x05\x00", 4) + notification);
}

TEST(NotificationArchive, SavingTwiceGivesIdenticalFilesAndReplacesTheOld)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("twice.crpt2");
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new one, 1000 bytes against 375 + 13 + 18 = 406, so a
        // save that did not truncate would leave a tail of z.
        old.write(QByteArray(1000, 'z'));
    }
    TFNNotificationArchive archive("prog", "rnm", "serial", 2);
    archive.Add(5, MakeNotification("\x01\x01", "first"));
    archive.Add(9, MakeNotification("\x02\x02", "second one"));
    archive.SaveToFile(name);
    const QByteArray once = ReadAll(name);
    archive.SaveToFile(name);
    EXPECT_EQ(ReadAll(name), once);
    EXPECT_EQ(once.size(), 375 + (4 + 9) + (4 + 14));
    EXPECT_EQ(Le32(once, 359), 5u);
    EXPECT_EQ(Le32(once, 363), 9u);
    EXPECT_EQ(Le32(once, 367), 2u);
}

TEST(NotificationArchive, FailedSaveLeavesNoFile)
{
    QTemporaryDir dir;
    // The parent directories do not exist and SaveToFile is expected not to create them.
    const QString name = dir.filePath("missing/sub/x.crpt2");
    TFNNotificationArchive archive("p", "r", "s", 4);
    archive.Add(1, MakeNotification("\x01\x02", "abc"));
    EXPECT_THROW(archive.SaveToFile(name), EInOutError);
    EXPECT_FALSE(QFile::exists(name));

    // An oversized record is refused before the existing file is touched.
    const QString kept = dir.filePath("kept.crpt2");
    archive.SaveToFile(kept);
    const QByteArray before = ReadAll(kept);
    // The payload's 65536 bytes plus 4 exceed the length field, yet the CRC is right, so Add
    // accepts the record and the failure surfaces in SaveToFile.
    archive.Add(2, MakeNotification("\x01\x02", QByteArray(0x10000, 'q')));
    EXPECT_THROW(archive.SaveToFile(kept), Exception);
    EXPECT_EQ(ReadAll(kept), before);
}

TEST(NotificationArchive, FixedWidthTexts)
{
    // The width is exact in both directions: shorter text is padded with blanks and longer text is
    // cut.
    EXPECT_EQ(AddFinalSpaces("abc", 5), QByteArray("abc  "));
    EXPECT_EQ(AddFinalSpaces("abcdef", 4), QByteArray("abcd"));
    EXPECT_EQ(AddFinalSpaces("", 0), QByteArray());
    // CP1251 'Ё' (A8) is CP866 F0; '«' (AB) has no CP866 form.
    EXPECT_EQ(AnsiToOem("A\xA8\xAB"), QByteArray("A\xF0?"));
}
