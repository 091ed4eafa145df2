// The page "Линия" on the scripted driver: the hex line and the black line
// checked against the printable width.

#include "testprog/printing/fmuPrintLine.h"

#include "tests/testprog/printing/BarcodePagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The tests fill fields, click a button and compare what the page put into the driver, in order,
// with an exact list. The black line is the involved case: its byte count is held against a width
// taken from FMaxLineWidth, or from the driver's font metrics when that is zero, and a count over
// the limit reports an error and prints nothing.
class PrintLineTest : public BarcodePageTest<TfmPrintLine> {};

TEST_F(PrintLineTest, HexLineWithItsCountSwapAndMedia)
{
    SetChecked("chbLineSwapBytes", true);
    SetChecked("chkUseSlipCheck", true);
    Click("btnPrintLine");
    EXPECT_EQ(Transcript(), Lines({"put UseReceiptRibbon=true", "put UseJournalRibbon=true", "put UseSlipDocument=true",
                                   "put DelayedPrint=false", "put UseSlipCheck=true",
                                   "put LineDataHex=FF FF FF FF FF FF FF FF FF FF FF FF ", "put LineNumber=10",
                                   "put LineSwapBytes=true", "call PrintLine -> 0"}));
}

TEST_F(PrintLineTest, BlackLineWidthFromTheModelOrTheFont)
{
    struct Case {
        int MaxLineWidth;
        int PrintWidth;
        int Bytes;
        bool Printed;
    };
    // The limit is 576 / 8 = 72 bytes, so 72 prints and 73 is refused. With a model width of 0 it
    // is 384 / 8 = 48, so 48 prints and 49 is refused. A count of 0 is accepted and still calls
    // PrintLine.
    for (const Case& c : {Case{72, 576, 72, true}, Case{72, 576, 73, false}, Case{0, 384, 48, true},
                          Case{0, 384, 49, false}, Case{72, 576, 0, true}}) {
        Recorder().Clear();
        // The error list grows over the cases, so just the part added after this point is
        // compared.
        const qsizetype errorsBefore = Errors().size();
        FMaxLineWidth = c.MaxLineWidth;
        FPrintWidth = c.PrintWidth;
        SetValue("seByteCount", c.Bytes);
        Click("btnPrintBlackLine");
        const Lines lines = Transcript(TranscriptFilter{.Names = {"PrintLine", "LineData", "GetFontMetrics"}});
        Lines expected;
        // The font is queried whenever the model gives no width, even for a count that is then
        // refused.
        if (c.MaxLineWidth == 0)
            expected.push_back("call GetFontMetrics -> 0");
        if (c.Printed) {
            expected.push_back("put LineData=" + BlackLineData(c.Bytes).toStdString());
            expected.push_back("call PrintLine -> 0");
        }
        EXPECT_EQ(lines, expected) << c.MaxLineWidth << " " << c.Bytes;
        EXPECT_EQ(Errors().mid(errorsBefore), c.Printed ? QStringList() : QStringList({"Неверная длина линии"}))
            << c.Bytes;
    }
}

TEST_F(PrintLineTest, BlackLineSendsItsCountAndFontOne)
{
    SetValue("seByteCount", 2);
    Click("btnPrintBlackLine");
    // A black byte is FF, which is the letter я in code page 1251, so two bytes show as two
    // letters.
    EXPECT_EQ(Transcript(), Lines({"put FontType=1", "put ModelParamNumber=55", "call ReadModelParamValue -> 0",
                                   "put LineData=яя", "put LineNumber=20", "call PrintLine -> 0"}));
}

TEST_F(PrintLineTest, AFailedFontQueryEndsTheBlackLineQuietly)
{
    FMaxLineWidth = 0;
    // The driver's code 80 stops the page before it puts LineData, and is not reported as an
    // error.
    Script().Results("GetFontMetrics", {80});
    Click("btnPrintBlackLine");
    EXPECT_EQ(Calls(), Lines({"call ReadModelParamValue -> 0", "call GetFontMetrics -> 80"}));
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
