/*
 * Checks how ReadNotification puts a notification together from the blocks a driver hands out.
 * Play loads a stream of blocks into a queue, and each scripted driver call takes one from its
 * front and publishes it as driver properties. The cases then compare the outcome, the returned
 * data and the number of calls made. Reading too many blocks matters as much as reading too few,
 * since a surplus call would consume the next notification.
 */
#include "testprog/fn/untFNNotificationArchive.h"

#include "foundation/untDriver.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "tests/support/ScriptedDriverInstall.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

struct TBlock {
    int Code;
    int Offset = 0;
    int Size = 0;
    int Number = 0;
    QByteArray Bytes;
};

// Read and None stand for the function returning true and false, Cancelled for EAbort, and Error
// for an Exception that carries a message.
enum class TOutcome { Read, None, Cancelled, Error };

struct TCase {
    const char* Name;
    std::vector<TBlock> Stream;
    TOutcome Outcome;
    int Number = 0;
    QByteArray Data;
    // Counts the call that ends the reading too, so an empty stream still costs 1.
    int BlocksRead = 0;
};

class ReadNotificationTest : public ScriptedDriverTest {
protected:
    // Each FNReadNotificationBlock answers the next block of the stream.
    void Play(const std::vector<TBlock>& stream)
    {
        // Assigning replaces what an earlier case left unread, such as the second block of "stops
        // at its size".
        FStream.assign(stream.begin(), stream.end());
        Script().OnCall("FNReadNotificationBlock", [this](ScriptedDriver& d) {
            if (FStream.empty())
                return 8;
            const TBlock b = FStream.front();
            FStream.pop_front();
            d.Set("DataOffset", b.Offset).Set("NotificationSize", b.Size).Set("NotificationNumber", b.Number);
            // DataBlock is text, so the raw bytes are passed as the characters they stand for in
            // CP1251, and the reader has to turn them back.
            d.Set("DataBlock", rtl::BytesToUtf8(rtl::CodePage::Cp1251, b.Bytes.toStdString()));
            return b.Code;
        });
    }

    std::deque<TBlock> FStream;
};

TEST_F(ReadNotificationTest, AssemblesBlocksAsTheStreamGoes)
{
    // Every byte value travels through the ANSI text of DataBlock.
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b += char(i);
        return b;
    }();
    // A notification must begin at offset 0 and is complete once its size is reached. In "data
    // beyond its size" 3 bytes are held and 3 more arrive, making 6 where 4 were announced.
    const TCase cases[] = {
        {"one block", {{0, 0, 5, 7, "\x01\xC9\xFF\x98z"}}, TOutcome::Read, 7, "\x01\xC9\xFF\x98z", 1},
        {"several blocks", {{0, 0, 256, 3, all.left(100)}, {0, 100, 256, 3, all.mid(100, 100)}, {0, 200, 256, 3, all.mid(200)}},
         TOutcome::Read, 3, all, 3},
        {"stops at its size", {{0, 0, 4, 1, "abcd"}, {0, 0, 2, 2, "xy"}}, TOutcome::Read, 1, "abcd", 1},
        {"first block inside a notification", {{0, 3, 6, 3, "def"}, {0, 0, 2, 4, "xy"}}, TOutcome::None, 0, "", 1},
        {"no notification", {}, TOutcome::None, 0, "", 1},
        {"stream ends early", {{0, 0, 6, 3, "abc"}}, TOutcome::None, 0, "", 2},
        {"another error", {{0, 0, 6, 3, "abc"}, {-1, 0, 0, 0, {}}}, TOutcome::Cancelled, 0, "", 2},
        {"data beyond its size", {{0, 0, 4, 3, "abc"}, {0, 3, 4, 3, "def"}}, TOutcome::Error, 0, "", 2},
        {"empty block before its size", {{0, 0, 4, 3, "ab"}, {0, 2, 4, 3, ""}}, TOutcome::Error, 0, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = Script().Calls("FNReadNotificationBlock");
        Play(c.Stream);
        // The starting values are deliberately not the empty ones, so the checks for 0 and empty
        // data show that the function resets its outputs when it finds nothing.
        int number = -1;
        QByteArray data = "stale";
        uint16_t crc = 1;
        try {
            const bool read = ReadNotification(Driver(), number, data, &crc);
            EXPECT_EQ(read ? TOutcome::Read : TOutcome::None, c.Outcome);
            EXPECT_EQ(number, c.Number);
            EXPECT_EQ(data, c.Data);
            EXPECT_EQ(crc, read ? NotificationCRC(c.Data) : 0);
        } catch (const EAbort&) {
            // EAbort is caught ahead of the general Exception, so a cancelled reading is not
            // mistaken for a data error.
            EXPECT_EQ(c.Outcome, TOutcome::Cancelled);
        } catch (const Exception& e) {
            EXPECT_EQ(c.Outcome, TOutcome::Error) << e.Message();
            EXPECT_NE(e.Message().find("Notification 3: "), std::string::npos) << e.Message();
        }
        // The script's call counter runs on through all cases, hence the difference.
        EXPECT_EQ(Script().Calls("FNReadNotificationBlock") - before, c.BlocksRead);
    }
}

TEST_F(ReadNotificationTest, ErrorMessageNamesTheSizes)
{
    // A single block already overruns here, with six bytes where the size says four, and the CRC
    // argument is left out.
    Play({{0, 0, 4, 9, "abcdef"}});
    int number;
    QByteArray data;
    try {
        ReadNotification(Driver(), number, data);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Notification 9: data exceed its size (6 of 4 bytes)");
    }
}

} // namespace
