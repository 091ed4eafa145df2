/*
 * Checks how the IBM printer page turns driver properties into memo text for the long and the
 * short status. A test scripts the properties, clicks a query button and looks for lines by
 * content or by position. Status bytes appear as a list and again in blocks that explain their
 * bits. A query that fails must leave the memo empty, and clearing the memo must not reach the
 * driver.
 */
#include "testprog/service/fmuIBMPrinter.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QLocale>

namespace {

const QString Sep(37, QLatin1Char('-'));

class IBMPrinterTest : public RussianPageTest<TfmIBMPrinter> {
protected:
    qsizetype Count(const QString& line) const { return Memo().count(line); }
};

TEST(IBMPrinterLines, StatusByteText)
{
    // The value is given in decimal and then in upper-case hex without leading zeros, so 0 becomes
    // 0x0 and 250 becomes 0xFA.
    EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(1, 129), "Байт состояния 1: 129 = 0x81h");
    EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(8, 0), "Байт состояния 8: 0 = 0x0h");
    EXPECT_EQ(TfmIBMPrinter::GetStatusByteText(6, 250), "Байт состояния 6: 250 = 0xFAh");
}

TEST_F(IBMPrinterTest, LongStatusDecodesBytesFlagsAndTheOpenSession)
{
    struct Case {
        const char* Property;
        int Value;
        std::vector<QString> Lines;   // each shown once (a status byte line twice)
    };
    // A bit line starts with byte and bit number: 129 is 0x81, which marks 1.0 and 1.7. Year and
    // hour keep their low byte only: 2024 - 7 x 256 = 232, and 0x109 becomes 9. Date and time are
    // padded so that the captions line up in one column, even with a three-digit year.
    const Case cases[] = {
        {"IBMStatusByte1", 129,
         {"Байт состояния 1: 129 = 0x81h", "1.0 [x] Command complete", "1.1 [ ] Cash receipt right home position",
          "1.6 [ ] Cash receipt print error", "1.7 [x] Command reject"}},
        {"IBMStatusByte6", 12, {"Байт состояния 6: 12 = 0xCh", "    Contains the current line count"}},
        {"IBMStatusByte4", 255, {"Байт состояния 4: 255 = 0xFFh"}},
        {"IBMStatusByte8", 7, {"8.2 [x] Fiscal offline mode", "8.3 [ ] Reserved"}},
        {"IBMFlags", 10,
         {"Флаги: 10", "[ ] Сериализована", "[x] Фискализирована", "[ ] Активизирована", "[x] Смена открыта",
          "[ ] 24 часа кончились"}},
        {"IBMSessionYear", 2024, {"16.03.232  Дата начала открытой смены"}},
        {"IBMSessionYear", 24, {"16.03.24   Дата начала открытой смены"}},
        {"IBMSessionHour", 0x109, {"09:05:04   Время начала открытой смены"}},
    };
    for (const Case& c : cases) {
        // Script values stay from one case to the next, so all of them go back to a base state
        // before the single property under test is changed.
        Script()
            .Set("IBMStatusByte1", 0).Set("IBMStatusByte4", 0).Set("IBMStatusByte6", 0).Set("IBMStatusByte8", 0)
            .Set("IBMFlags", 0).Set("IBMSessionDay", 16).Set("IBMSessionMonth", 3).Set("IBMSessionYear", 26)
            .Set("IBMSessionHour", 9).Set("IBMSessionMin", 5).Set("IBMSessionSec", 4);
        Script().Set(c.Property, c.Value);
        Click("btnLongStatus");
        // A status byte line occurs in the list and again above its own bits, hence two matches;
        // other lines occur once.
        for (const QString& line : c.Lines)
            EXPECT_EQ(Count(line), line.startsWith("Байт состояния") ? 2 : 1) << c.Property << " " << c.Value << ": " << line.toStdString();
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(IBMPrinterTest, LongStatusInOrder)
{
    Script()
        .Set("OperatorNumber", 3)
        .Set("Date", EncodeDateTime({2026, 12, 21}))
        .Set("Time", EncodeDateTime({1899, 12, 30, 9, 5, 4}))
        .Set("SessionNumber", 41)
        .Set("IBMDocumentNumber", 1208)
        .Set("IBMLastSaleReceiptNumber", 413)
        .Set("PointPosition", true)
        .Set("Summ1", Currency::FromCount(123450000));
    Click("btnLongStatus");
    const QStringList memo = Memo();
    ASSERT_GE(memo.size(), 22);
    // The session date is not scripted and prints as 00.00.00, because it is put together from
    // plain numbers and not from a date value.
    EXPECT_EQ(memo.mid(0, 14), QStringList({
                                   "3          Номер оператора",
                                   "21.12.2026 Текущая дата",
                                   "09:05:04   Текущее время",
                                   "41         Последняя закрытая смена",
                                   "1208       Номер документа",
                                   "413        Количество чеков продаж",
                                   "0          Количество чеков покупок",
                                   "0          Количество чеков возврата продаж",
                                   "0          Количество чеков возврата покупок",
                                   "00.00.00   Дата начала открытой смены",
                                   "00:00:00   Время начала открытой смены",
                                   "12345,00   Наличные в кассе",
                                   Sep,
                                   "Байт состояния 1: 0 = 0x0h",
                               }));
    // Thirteen lines, counting the separator, and eight status bytes fill indexes 0 to 20.
    EXPECT_EQ(memo[21], Sep);
    EXPECT_EQ(memo[22], "Флаги: 0");
    // Eight bytes, each after a separator, and one separator at the end.
    EXPECT_EQ(memo.count(Sep), 2 + 8 + 1);
    EXPECT_EQ(memo.last(), Sep);
    EXPECT_EQ(memo.count("1.0 [ ] Command complete"), 1);
    EXPECT_EQ(memo.count("3.7 [ ] Command complete"), 1);
    EXPECT_EQ(Control<QPlainTextEdit>("Memo")->textCursor().position(), 0);
}

TEST_F(IBMPrinterTest, ShortStatus)
{
    Script().Set("OperatorNumber", 3).Set("IBMFlags", 1).Set("IBMStatusByte2", 8);
    Click("btnShortStatus");
    const QStringList memo = Memo();
    ASSERT_GE(memo.size(), 12);
    EXPECT_EQ(memo[0], "Номер оператора: 3");
    // The eight status bytes lie between the two separators, at indexes 2 to 9.
    EXPECT_EQ(memo[1], Sep);
    EXPECT_EQ(memo[10], Sep);
    EXPECT_EQ(memo[11], "Флаги: 1");
    EXPECT_EQ(memo[12], "[x] Буфер печати пуст");
    // The value 8 has just bit 3 set, which is the box 2.3.
    EXPECT_EQ(memo.count("2.3 [x] Reserved. Always equals 1"), 1);
    EXPECT_EQ(memo.count("[x] Сериализована"), 0);
    EXPECT_EQ(Transcript(), Lines({"call GetShortIBMStatus -> 0"}));
}

TEST_F(IBMPrinterTest, AFailedQueryLeavesTheMemoEmpty)
{
    for (auto [button, method] : {std::pair{"btnLongStatus", "GetIBMStatus"}, {"btnShortStatus", "GetShortIBMStatus"}}) {
        // The successful query fills the memo first. Without it the check after the failure would
        // pass even if the page did not clear the old text.
        Click(button);
        ASSERT_FALSE(Memo().isEmpty());
        Script().Results(method, {-1});
        Click(button);
        EXPECT_TRUE(Memo().isEmpty()) << button;
        EXPECT_TRUE(Errors().isEmpty());
    }
}

TEST_F(IBMPrinterTest, ClearTouchesNoDriver)
{
    Click("btnLongStatus");
    Recorder().Clear();
    Click("btnClear");
    EXPECT_TRUE(Memo().isEmpty());
    // Property reads are included here, though Transcript leaves them out by default, so even a
    // silent read by the Clear button would show.
    EXPECT_EQ(Recorder().Transcript({.Gets = true, .Puts = true, .Calls = true, .Names = {}}), Lines());
    // Clearing the recorder does not clear the notices, so the one start left by the long status
    // is still counted.
    EXPECT_EQ(Notices().count("start"), 1);   // the query's only
}

} // namespace
