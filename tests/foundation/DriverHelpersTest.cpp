/*
 * Tests the TDriver helpers that wrap several property writes and a method call into one
 * operation: table access, model parameters, tags, amounts, printing and raw commands. Most tests
 * script the driver's answers and compare the transcript, so the order of writes before a call is
 * checked as well as the result. A nonzero result code usually surfaces as EAbort, while
 * SendCommand and ReadTableDef treat it differently. A last fixture runs the same helpers on the
 * simulated register.
 */
#include "foundation/untDriver.h"

#include "platform/rtl/Exception.h"
#include "tests/support/ScriptedDriverInstall.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class DriverHelpersTest : public ScriptedDriverTest {
protected:
    // Model parameters answered by number; an unknown one fails with 87.
    void ModelParams(std::map<int, com::OleVariant> values)
    {
        // The map is captured by value because the handler is called after this method has
        // returned and its parameter is gone.
        Script().OnCall("ReadModelParamValue", [values](ScriptedDriver& d) {
            auto it = values.find(d.Int("ModelParamNumber"));
            if (it == values.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
    }

    // Narrows the transcript to the given names, which may be properties or methods. Steps left
    // out of the list are not checked by the comparison.
    Lines Only(std::vector<std::string> names)
    {
        TranscriptFilter filter;
        filter.Names = std::move(names);
        return Transcript(filter);
    }
};

TEST_F(DriverHelpersTest, CorrectTableNumberMapsTheLogicalTables)
{
    // Only the logical tables 18 and 19 cost a parameter read, 72 and 73 in turn; 17 and 20 come
    // back unchanged with an empty transcript.
    ModelParams({{72, int32_t{14}}, {73, int32_t{15}}});
    const struct {
        int table, expected;
        Lines transcript;
    } cases[] = {
        {18, 14, {"put ModelParamNumber=72", "call ReadModelParamValue -> 0"}},
        {19, 15, {"put ModelParamNumber=73", "call ReadModelParamValue -> 0"}},
        {20, 20, {}},
        {17, 17, {}},
    };
    for (const auto& c : cases) {
        // Clearing the recorder drops the lines of the previous case but leaves the scripted
        // handler in place.
        Recorder().Clear();
        EXPECT_EQ(Driver().CorrectTableNumber(c.table), c.expected) << c.table;
        EXPECT_EQ(Transcript(), c.transcript) << c.table;
    }
}

TEST_F(DriverHelpersTest, ReadTableIntReadsTheCorrectedTable)
{
    ModelParams({{72, int32_t{14}}});
    Script().OnCall("ReadTable", [](ScriptedDriver& d) {
        // Encodes the table and field actually used into the answer: table 18 is corrected to 14,
        // so field 4 gives 14 * 100 + 4 = 1404. Without the correction it would be 1804.
        d.Set("ValueOfFieldInteger", d.Int("TableNumber") * 100 + d.Int("FieldNumber"));
        return 0;
    });
    EXPECT_EQ(Driver().ReadTableInt(18, 1, 4), 1404);
    // The row is put before the parameter read and the table after it, because the table number is
    // known only once the correction has finished.
    EXPECT_EQ(Transcript(), (Lines {"put RowNumber=1", "put ModelParamNumber=72", "call ReadModelParamValue -> 0",
                                    "put TableNumber=14", "put FieldNumber=4", "call ReadTable -> 0"}));
}

TEST_F(DriverHelpersTest, ReadTableStrReturnsTheText)
{
    Script().Results("ReadTable", {0}).Set("ValueOfFieldString", "Кассир Иванова");
    EXPECT_EQ(Driver().ReadTableStr(1, 2, 3), QString("Кассир Иванова"));
    EXPECT_EQ(Transcript(), (Lines {"put RowNumber=2", "put TableNumber=1", "put FieldNumber=3", "call ReadTable -> 0"}));
}

TEST_F(DriverHelpersTest, ReadTableDefUsesTheTableAsGivenAndDefaultsOnFailure)
{
    ModelParams({{72, int32_t{14}}});
    // The first read succeeds and returns the stored 5, the second fails with 93 and returns the
    // caller's default 7. Parameter 72 is answerable, so its absence from the transcript shows
    // that this reader skips the correction.
    Script().Results("ReadTable", {0, 93}).Set("ValueOfFieldInteger", 5);
    EXPECT_EQ(Driver().ReadTableDef(18, 1, 21, 7), 5);
    EXPECT_EQ(Driver().ReadTableDef(18, 1, 21, 7), 7); // the register lacks the table: no cancel
    EXPECT_EQ(Only({"TableNumber", "ReadModelParamValue", "ReadTable"}),
              (Lines {"put TableNumber=18", "call ReadTable -> 0", "put TableNumber=18", "call ReadTable -> 93"}));
}

TEST_F(DriverHelpersTest, CheckedTableAccessCancelsOnFailure)
{
    // Each call gets one failing code, and each must raise EAbort. The transcript also shows that
    // WriteTableInt puts table 18 uncorrected and puts the table before the row, whereas the
    // readers put the row first.
    Script().Results("ReadTable", {93, 93}).Results("WriteTable", {1});
    EXPECT_THROW(Driver().ReadTableInt(1, 1, 1), EAbort);
    EXPECT_THROW(Driver().ReadTableStr(1, 1, 1), EAbort);
    EXPECT_THROW(Driver().WriteTableInt(18, 1, 28, 4099), EAbort);
    EXPECT_EQ(Only({"TableNumber", "RowNumber", "FieldNumber", "ValueOfFieldInteger", "WriteTable"}),
              (Lines {"put RowNumber=1", "put TableNumber=1", "put FieldNumber=1", "put RowNumber=1",
                      "put TableNumber=1", "put FieldNumber=1", "put TableNumber=18", "put RowNumber=1",
                      "put FieldNumber=28", "put ValueOfFieldInteger=4099", "call WriteTable -> 1"}));
}

TEST_F(DriverHelpersTest, ModelParameterReaders)
{
    // The values differ in type on purpose: the text "72" converts to an integer, "x" does not,
    // and the integer 1 is not taken as true. Parameter 57 is left out so that CapSKNO meets the
    // error 87. Reading the Boolean of parameter 28 as an integer raises EConvertError.
    ModelParams({{28, true}, {71, false}, {53, int32_t{250}}, {55, "72"}, {27, "x"}, {34, int32_t{1}}});
    EXPECT_TRUE(Driver().CapCashCore());
    EXPECT_FALSE(Driver().CapFN());
    EXPECT_EQ(Driver().MaxCmdLength(), 250);
    EXPECT_EQ(Driver().MaxLineWidth(), 72);     // a numeric text counts
    EXPECT_THROW(Driver().FirstDrawLine(), EConvertError);
    EXPECT_FALSE(Driver().CapEJournal());      // only the Boolean true is true
    EXPECT_THROW(Driver().CapSKNO(), EAbort);  // the read failed
    EXPECT_THROW(Driver().ReadIntParam(28), EConvertError);
}

TEST_F(DriverHelpersTest, EachReaderReadsItsOwnParameter)
{
    // A Boolean reader sees true only for its own number; an Integer reader
    // gets ten times the number it asked for.
    int id = 0;
    bool boolean = false;
    // Captures by reference so that changes to id and boolean made in the loops below reach the
    // handler without installing it again.
    Script().OnCall("ReadModelParamValue", [&](ScriptedDriver& d) {
        const int number = d.Int("ModelParamNumber");
        if (boolean)
            d.Set("ModelParamValue", number == id);
        else
            d.Set("ModelParamValue", int32_t{number * 10});
        return 0;
    });
    using BoolReader = bool (TDriver::*)();
    using IntReader = int (TDriver::*)();
    // A reader that asks for a neighbour's number gets false here and fails its row, so the table
    // catches swapped numbers as well as missing ones.
    const struct {
        int id;
        BoolReader read;
    } bools[] = {
        {1, &TDriver::CapJrnSensor},           {2, &TDriver::CapJrnOpticalSensor},
        {3, &TDriver::CapJrnLeverSensor},      {4, &TDriver::CapRecSensor},
        {5, &TDriver::CapRecOpticalSensor},    {6, &TDriver::CapRecLeverSensor},
        {7, &TDriver::CapSlpDocumentHiSensor}, {8, &TDriver::CapSlpDocumentLoSensor},
        {9, &TDriver::CapCoverSensor},         {10, &TDriver::CapEKLZOverflowSensor},
        {11, &TDriver::CapTaxCalc},            {13, &TDriver::CapCashDrawerAsPresenter},
        {14, &TDriver::CapCashDrawerSensor},   {15, &TDriver::CapPrsPaperInSensor},
        {16, &TDriver::CapPrsPaperOutSensor},  {17, &TDriver::CapPresenter},
        {18, &TDriver::CapPresenterCommands},  {19, &TDriver::CapBillAcceptor},
        {20, &TDriver::CapSlip},               {21, &TDriver::CapNonfiscalDocument},
        {22, &TDriver::CapJournal},            {23, &TDriver::CapTaxKeyboard},
        {26, &TDriver::SwapLineBytes},         {28, &TDriver::CapCashCore},
        {34, &TDriver::CapEJournal},           {34, &TDriver::GetCapEJournal},
        {35, &TDriver::CapCutterPresent},      {40, &TDriver::CapTaxPasswordLock},
        {41, &TDriver::CapInnLeadingZeros},    {42, &TDriver::CapRnmLeadingZeros},
        {44, &TDriver::CapAltProtocol},        {45, &TDriver::CapWrapNonFiscalString},
        {46, &TDriver::CapWrapWithFontNonFiscapString},
        {47, &TDriver::CapWrapFiscalString},   {48, &TDriver::CapWrapWithFontFiscalString},
        {49, &TDriver::CapChiefCashier},       {50, &TDriver::CapLastPrintResult},
        {51, &TDriver::CapLoadBlockGraphics},  {52, &TDriver::CapErrorDescription},
        {54, &TDriver::CapPrintFlagsGraphics}, {57, &TDriver::CapSKNO},
        {71, &TDriver::CapFN},
    };
    const struct {
        int id;
        IntReader read;
    } ints[] = {
        {12, &TDriver::TaxCalcField},       {24, &TDriver::Font1Width},
        {25, &TDriver::Font2Width},         {27, &TDriver::FirstDrawLine},
        {29, &TDriver::InnDigitCount},      {30, &TDriver::RnmDigitCount},
        {32, &TDriver::GetModelID},         {36, &TDriver::DefaultTaxPassword},
        {37, &TDriver::DefaultSysPassword}, {38, &TDriver::LongRnmDigitCount},
        {39, &TDriver::LongSerialDigitCount}, {53, &TDriver::MaxCmdLength},
        {55, &TDriver::MaxLineWidth},       {72, &TDriver::FSTableNumber},
    };
    // The count is 42 Boolean rows plus 14 integer rows. A reader added to either table must raise
    // it.
    EXPECT_EQ(std::size(bools) + std::size(ints), 56u); // 55 parameters, 34 under two names
    boolean = true;
    for (const auto& c : bools) {
        id = c.id;
        EXPECT_TRUE((Driver().*c.read)()) << c.id;
    }
    boolean = false;
    for (const auto& c : ints)
        EXPECT_EQ((Driver().*c.read)(), c.id * 10) << c.id;
}

TEST_F(DriverHelpersTest, ParameterReadsOfTwoThreadsDoNotMix)
{
    // A parameter read is several steps on one shared driver: put the number, call, get the value.
    // If two threads interleaved, the reader of 53 could receive 550 instead of 530, which the
    // comparison in the loop would count.
    Script().OnCall("ReadModelParamValue", [](ScriptedDriver& d) {
        d.Set("ModelParamValue", d.Int("ModelParamNumber") * 10);
        return 0;
    });
    // Fetched once before the worker starts, so both threads use the same driver and neither has
    // to create it.
    TDriver& d = Driver();
    // Atomic because both threads may increment it; it is compared only after the join.
    std::atomic<int> wrong {0};
    auto reader = [&](int param) {
        for (int i = 0; i < 3000; ++i)
            if (d.ReadIntParam(param) != param * 10)
                ++wrong;
    };
    std::thread worker(reader, 53);
    reader(55);
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(DriverHelpersTest, IsModelType2)
{
    const struct {
        int model;
        bool type2;
    } cases[] = {{31, false}, {43, false}, {46, true}, {47, false}, {16, true}, {19, true}, {0, false}};
    for (const auto& c : cases) {
        // The model number is parameter 32. Scripting it again replaces the handler of the
        // previous case.
        ModelParams({{32, int32_t{c.model}}});
        EXPECT_EQ(Driver().IsModelType2(), c.type2) << c.model;
    }
}

TEST_F(DriverHelpersTest, TagHelpersSetTheTagNumber)
{
    const TDateTime when = EncodeDateTime({2026, 1, 31, 12, 0, 0});
    // The expected date text comes from the same variant conversion as the property value, so the
    // test does not depend on a written-out date format.
    const std::string at = com::OleVariant(when).ToString();
    // Each helper puts the tag number first, then the type and value where it has them. The
    // recorded types are 0 for the byte, 7 for strings and 6 for times; the STLV helpers put no
    // type or value. The suffix of the helper decides which method is called.
    const struct {
        const char* name;
        std::function<void(TDriver&)> call;
        Lines transcript;
    } cases[] = {
        {"AddTagByte", [](TDriver& d) { d.AddTagByte(1212, 3); },
         {"put TagNumber=1212", "put TagType=0", "put TagValueInt=3", "call FNAddTag -> 0"}},
        {"AddTagStr", [](TDriver& d) { d.AddTagStr(1191, "строка"); },
         {"put TagNumber=1191", "put TagType=7", "put TagValueStr=строка", "call FNAddTag -> 0"}},
        {"AddTagUnixTime", [&](TDriver& d) { d.AddTagUnixTime(1273, when); },
         {"put TagNumber=1273", "put TagType=6", "put TagValueDateTime=" + at, "call FNAddTag -> 0"}},
        {"SendTagStr", [](TDriver& d) { d.SendTagStr(1008, "a@b.ru"); },
         {"put TagNumber=1008", "put TagType=7", "put TagValueStr=a@b.ru", "call FNSendTag -> 0"}},
        {"SendTagStrOperation", [](TDriver& d) { d.SendTagStrOperation(1262, "030"); },
         {"put TagNumber=1262", "put TagType=7", "put TagValueStr=030", "call FNSendTagOperation -> 0"}},
        {"SendTagUnixTime", [&](TDriver& d) { d.SendTagUnixTime(1273, when); },
         {"put TagNumber=1273", "put TagType=6", "put TagValueDateTime=" + at, "call FNSendTag -> 0"}},
        {"SendTagUnixTimeOperation", [&](TDriver& d) { d.SendTagUnixTimeOperation(1273, when); },
         {"put TagNumber=1273", "put TagType=6", "put TagValueDateTime=" + at, "call FNSendTagOperation -> 0"}},
        {"BeginSTLVTag", [](TDriver& d) { d.BeginSTLVTag(1260); },
         {"put TagNumber=1260", "call FNBeginSTLVTag -> 0"}},
        {"SendSTLVTag", [](TDriver& d) { d.SendSTLVTag(1260); },
         {"put TagNumber=1260", "call FNSendSTLVTag -> 0"}},
        {"SendSTLVTagOperation", [](TDriver& d) { d.SendSTLVTagOperation(1260); },
         {"put TagNumber=1260", "call FNSendSTLVTagOperation -> 0"}},
    };
    for (const auto& c : cases) {
        Recorder().Clear();
        c.call(Driver());
        EXPECT_EQ(Transcript(), c.transcript) << c.name;
    }
    // The cases above ran with successful answers; this one shows that a refused tag is not passed
    // over silently.
    Script().Results("FNSendTag", {1});
    EXPECT_THROW(Driver().SendTagStr(1008, "x"), EAbort);
}

TEST_F(DriverHelpersTest, AmountToStr)
{
    // A default-constructed QLocale copies the current default, which is process-wide and has to
    // be put back at the end for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Without the point the fraction is cut, not rounded: -12.9 gives -12, and -0.5 gives 0 with
    // no minus sign. With the point there are two decimals, halves go away from zero (12.345 gives
    // 12,35), and no thousands separator is inserted.
    const struct {
        double value;
        bool point;
        const char* text;
    } cases[] = {
        {12.345, false, "12"}, {-0.5, false, "0"},      {-12.9, false, "-12"},  {12.345, true, "12,35"},
        {1234567.5, true, "1234567,50"}, {-0.5, true, "-0,50"}, {0, true, "0,00"}, {0.004, true, "0,00"},
    };
    for (const auto& c : cases) {
        Script().Set("PointPosition", c.point);
        EXPECT_EQ(Driver().AmountToStr(Currency::FromDouble(c.value)), QString(c.text)) << c.value;
    }
    // The ends of the amount's range.
    const struct {
        int64_t count;
        bool point;
        const char* text;
    } extremes[] = {
        {INT64_MAX, true, "922337203685477,58"}, {INT64_MIN, true, "-922337203685477,58"},
        {INT64_MIN, false, "-922337203685477"},  {-49, true, "0,00"}, {-50, true, "-0,01"},
    };
    for (const auto& c : extremes) {
        Script().Set("PointPosition", c.point);
        EXPECT_EQ(Driver().AmountToStr(Currency::FromCount(c.count)), QString(c.text)) << c.count;
    }
    QLocale::setDefault(saved);
}

TEST_F(DriverHelpersTest, GetPrintStringWidthRestoresPassword)
{
    Script().Set("Password", 1).Set("SysAdminPassword", 30).Set("PrintWidth", 576);
    // The third answer fails, so the restoring of the password is tested on the error path too.
    Script().Results("GetFontMetrics", {0, 0, 80});
    Script().Set("CharWidth", 12);
    // 576 / 12 = 48 characters.
    EXPECT_EQ(Driver().GetPrintStringWidth(2), 48);
    Script().Set("CharWidth", 0);
    // A zero character width cannot be divided by, and the result is then 40.
    EXPECT_EQ(Driver().GetPrintStringWidth(2), 40);
    EXPECT_THROW(Driver().GetPrintStringWidth(2), EAbort);
    EXPECT_EQ(Script().Int("Password"), 1);
    // The metrics are asked for under the administrator's password 30. The put of 1 after each
    // call, including the one answered with 80, shows that the caller's password returns before
    // EAbort leaves the helper.
    EXPECT_EQ(Only({"Password", "FontType", "GetFontMetrics"}),
              (Lines {"put Password=30", "put FontType=2", "call GetFontMetrics -> 0", "put Password=1",
                      "put Password=30", "put FontType=2", "call GetFontMetrics -> 0", "put Password=1",
                      "put Password=30", "put FontType=2", "call GetFontMetrics -> 80", "put Password=1"}));
}

// Fixture for PrintText, which derives the line length from the paper width divided by the
// character width. It adds short ways to set that length and to see what was printed.
class PrintTextTest : public DriverHelpersTest {
protected:
    // A font whose lines hold `width` characters.
    void LineWidth(int printWidth, int charWidth)
    {
        Script().Set("PrintWidth", printWidth).Set("CharWidth", charWidth);
    }
    // Leaves out FontType and the metrics call, so these comparisons cover the text and the print
    // attempts alone.
    Lines Printed() { return Only({"StringForPrinting", "PrintStringWithFont"}); }
};

TEST_F(PrintTextTest, CutsLinesToTheFontsWidth)
{
    // 100 / 10 gives 10 characters a line, so the 25 letters below print as 10, 10 and 5, with
    // nothing lost at the cuts.
    LineWidth(100, 10);
    Driver().PrintText("abcdefghijklmnopqrstuvwxy", 2);
    EXPECT_EQ(Printed(), (Lines {"put StringForPrinting=abcdefghij", "call PrintStringWithFont -> 0",
                                 "put StringForPrinting=klmnopqrst", "call PrintStringWithFont -> 0",
                                 "put StringForPrinting=uvwxy", "call PrintStringWithFont -> 0"}));
    EXPECT_EQ(Script().Int("FontType"), 2);
}

TEST_F(PrintTextTest, EmptyLineIsPrintedEmpty)
{
    LineWidth(100, 10);
    // Both CR LF and a lone LF end a line. The blank line in the middle still reaches the
    // register, but the final line break adds no extra empty line.
    Driver().PrintText("один\r\n\r\nдва\nтри\n", 3);
    EXPECT_EQ(Printed(), (Lines {"put StringForPrinting=один", "call PrintStringWithFont -> 0",
                                 "put StringForPrinting=", "call PrintStringWithFont -> 0",
                                 "put StringForPrinting=два", "call PrintStringWithFont -> 0",
                                 "put StringForPrinting=три", "call PrintStringWithFont -> 0"}));
}

TEST_F(PrintTextTest, FiveBusyAnswersCancel)
{
    LineWidth(100, 10);
    // 80 and 75 both count as busy and share one limit of five attempts on a line. The fifth
    // cancels the whole text, so "def" is never tried.
    Script().Results("PrintStringWithFont", {80, 75, 80, 80, 75});
    EXPECT_THROW(Driver().PrintText("abc\ndef", 2), EAbort);
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 5);
}

TEST_F(PrintTextTest, BusyThenSuccessPrintsOn)
{
    LineWidth(100, 10);
    // One busy answer, then success; the later line finds the list used up and succeeds as well.
    Script().Results("PrintStringWithFont", {80, 0});
    Driver().PrintText("abc\ndef", 2);
    EXPECT_EQ(Only({"FontType", "StringForPrinting", "PrintStringWithFont"}),
              (Lines {"put FontType=2", // the width's metrics
                      "put StringForPrinting=abc", "put FontType=2", "call PrintStringWithFont -> 80",
                      "put FontType=2", "call PrintStringWithFont -> 0", "put StringForPrinting=def",
                      "put FontType=2", "call PrintStringWithFont -> 0"}));
}

TEST_F(PrintTextTest, OtherErrorCancelsAtOnce)
{
    LineWidth(100, 10);
    // 103 is not a busy code, so there is no second attempt on "def", and "ghi" is not sent.
    Script().Results("PrintStringWithFont", {0, 103});
    EXPECT_THROW(Driver().PrintText("abc\ndef\nghi", 2), EAbort);
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 2);
}

TEST_F(PrintTextTest, NoWidthPrintsTheLineWhole)
{
    // 10 / 24 is 0 in whole characters. Cutting to zero would make no progress through the text,
    // so the line goes out in one piece.
    LineWidth(10, 24); // a character wider than the paper
    Driver().PrintText("abcdef", 4);
    EXPECT_EQ(Printed(), (Lines {"put StringForPrinting=abcdef", "call PrintStringWithFont -> 0"}));
}

TEST_F(PrintTextTest, FontZeroLeavesTheWrappingToTheRegister)
{
    Driver().PrintText("a\nb", 0);
    // With font 0 the text keeps its line break and goes out in one call; no font is put and no
    // metrics are read.
    EXPECT_EQ(Transcript(), (Lines {"put StringForPrinting=a\nb", "call PrintStringWithWrap -> 0"}));
    Script().Results("PrintStringWithWrap", {1});
    EXPECT_THROW(Driver().PrintText("a", 0), EAbort);
}

TEST_F(DriverHelpersTest, SendCommandSendsHexAndParsesTheAnswer)
{
    // The same property carries the request and the answer, so the handler overwrites
    // TransferBytes with the reply, as the helper reads it back after the call.
    Script().OnCall("ExchangeBytes", [](ScriptedDriver& d) {
        d.Set("TransferBytes", "FE 00 0A");
        return 55;
    });
    // Starts with a stray byte to show that the answer replaces the old content and is not
    // appended to it.
    TBytes response {0x01};
    // The code 55 is returned to the caller instead of raising EAbort, and the answer is parsed
    // even so.
    EXPECT_EQ(Driver().SendCommand({0xFE, 0x04, 0x00}, response), 55);
    EXPECT_EQ(response, (TBytes {0xFE, 0x00, 0x0A}));
    // The form without a response argument sends in the same way and returns the same code.
    EXPECT_EQ(Driver().SendCommand({0xFE}), 55);
    EXPECT_EQ(Transcript(), (Lines {"put BinaryConversion=1", "put TransferBytes=FE 04 00", "call ExchangeBytes -> 55",
                                    "put BinaryConversion=1", "put TransferBytes=FE", "call ExchangeBytes -> 55"}));
}

} // namespace

namespace {

// The helpers on the simulated register show its real values.
class DriverHelpersOnSimTest : public ::testing::Test {
protected:
    // The driver is freed before each test as well as after it, so that one left by an earlier
    // test is not picked up here.
    void SetUp() override { FreeDriver(); }
    void TearDown() override { FreeDriver(); }
};

TEST_F(DriverHelpersOnSimTest, ShowTheModelsValues)
{
    TDriver& d = Driver();
    EXPECT_TRUE(d.CapFN());
    // Here the logical number 18 and the real table number agree, so the table reads below name 18
    // directly.
    EXPECT_EQ(d.FSTableNumber(), 18);
    EXPECT_EQ(d.GetModelID(), 16);
    // Model 16 is one of the numbers that IsModelType2 accepts.
    EXPECT_TRUE(d.IsModelType2());
    EXPECT_EQ(d.MaxCmdLength(), 250);
    EXPECT_EQ(d.ReadTableStr(18, 1, 4), QString("7380440800012345"));
    EXPECT_EQ(d.ReadTableInt(19, 1, 2), 7777);
    // Reading table 30 fails on this register, so the default comes back.
    EXPECT_EQ(d.ReadTableDef(30, 1, 1, -5), -5);
    // Writes a field and reads it back through the checked helpers, which would raise EAbort if
    // the register refused either step.
    d.WriteTableInt(17, 1, 28, 4099);
    EXPECT_EQ(d.ReadTableInt(17, 1, 28), 4099);
    EXPECT_EQ(d.GetPrintStringWidth(1), 48);
    EXPECT_EQ(d.GetPrintStringWidth(2), 36);
    EXPECT_NO_THROW(d.PrintText("Строка для печати", 2));
}

} // namespace
