// The pages "Штрихкод" and "Штрихкод 2" on the scripted driver: their
// lists, the order of barcode, full-width line or graphics and cut with its
// pauses, and a failed call that leaves out the cut.

#include "testprog/printing/fmuPrintBarcode.h"
#include "testprog/printing/fmuPrintBarcodePrinter.h"

#include "tests/testprog/printing/BarcodePagesTestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Presses the print buttons of two barcode pages and compares what the scripted driver recorded
// with lists written out in the tests. Property puts and calls land in one transcript in the order
// they were sent, Calls() narrows it to the calls, and FPauses notes each pause with the call
// before it. These two constants are the tails the runs share, and Join chains them behind the
// barcode's own calls. The first page cuts after its full-width line, the second before it.
const Lines FullWidthLine = {"call GetFontMetrics -> 0", "call PrintLine -> 0"};
const Lines Cut = {"call FeedDocument -> 0", "call CutCheck -> 0"};

// The parts are copied into the argument list first, so a list can be passed in and assigned from
// the result, as the loop over the seventeen samples does.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class PrintBarcodeTest : public BarcodePageTest<TfmPrintBarcode> {};

TEST_F(PrintBarcodeTest, ListsAfterInitialize)
{
    EXPECT_EQ(Page().cbBarcodeType->count(), 13);
    EXPECT_EQ(Text("cbBarcodeType"), "0. Code128A (только линии)");
    EXPECT_EQ(Page().cbBarcodeType->itemText(12), "12. ITF 2 of 5 Interleaved");
    ASSERT_EQ(Page().cbBarcodeAlignment->count(), 3);
    EXPECT_EQ(Text("cbBarcodeAlignment"), "По центру");
    EXPECT_EQ(Page().cbBarcodeAlignment->itemText(2), "Вправо");
    EXPECT_EQ(Text("cbPrintBarcodeText"), "не печатать");
}

TEST_F(PrintBarcodeTest, GraphicsSendsItsPropertiesThenFullWidthGraphicsThenTheCut)
{
    SetChecked("chbPrintMaxWidth", true);
    // The page puts the selected index itself as the property value, so the choices 3, 2 and 1
    // come back unchanged in the puts below.
    Select("cbBarcodeType", 3);
    Select("cbBarcodeAlignment", 2);
    Select("cbPrintBarcodeText", 1);
    Click("btnPrintBarcodeGraph");
    const Lines all = Transcript();
    // Eight puts and the first call; the transcript must hold at least nine entries for this range
    // to be valid.
    const Lines head(all.begin(), all.begin() + 9);
    EXPECT_EQ(head, Lines({"put UseReceiptRibbon=true", "put LineNumber=100", "put FirstLineNumber=1",
                           "put BarCode=12345678901234567890", "put BarcodeType=3", "put BarWidth=2",
                           "put BarcodeAlignment=2", "put PrintBarcodeText=1", "call PrintBarcodeGraph -> 0"}));
    Lines graph = {"call PrintBarcodeGraph -> 0"};
    // The full-width graphics are ten rows, each loaded by its own call and then printed by a
    // single Draw.
    for (int i = 0; i < 10; ++i)
        graph.push_back("call LoadLineData -> 0");
    graph.push_back("call Draw -> 0");
    EXPECT_EQ(Calls(), Join({graph, Cut}));
    EXPECT_EQ(FPauses, (std::vector<std::string>{"100 after PrintBarcodeGraph", "100 after Draw", "100 after CutCheck"}));
    EXPECT_EQ(Script().Str("LineData"), BlackLineData(80).toStdString());
}

TEST_F(PrintBarcodeTest, LineAndEAN13PrintTheFullWidthLineBeforeTheCut)
{
    SetChecked("chbPrintMaxWidth", true);
    for (const char* button : {"btnPrintBarcodeLine", "btnPrintEAN13"}) {
        // Both records grow from click to click; without clearing them the second button would be
        // compared with the calls of both.
        Recorder().Clear();
        FPauses.clear();
        Click(button);
        const std::string method = std::string(button) == "btnPrintEAN13" ? "PrintBarCode" : "PrintBarcodeLine";
        EXPECT_EQ(Calls(), Join({{"call " + method + " -> 0"}, FullWidthLine, Cut})) << button;
        // No driver call lies between the first two pauses, so both carry the name PrintLine.
        EXPECT_EQ(FPauses, (std::vector<std::string>{"100 after PrintLine", "100 after PrintLine", "100 after CutCheck"}));
        EXPECT_EQ(Script().Int("LineNumber"), 10);
        EXPECT_EQ(Script().Str("LineData"), BlackLineData(72).toStdString());
    }
    EXPECT_TRUE(Script().Bool("CutType"));
    EXPECT_EQ(Script().Int("StringQuantity"), 10);
    EXPECT_FALSE(Script().Bool("UseJournalRibbon"));
}

TEST_F(PrintBarcodeTest, WithoutTheBoxesOnlyTheBarcode)
{
    SetChecked("chbCutPaper", false);
    Click("btnPrintBarcodeLine");
    EXPECT_EQ(Calls(), Lines({"call PrintBarcodeLine -> 0"}));
    EXPECT_TRUE(FPauses.empty());
    // The filter asks for two names and gets one put back, which shows that a line barcode does
    // not put FirstLineNumber.
    EXPECT_EQ(Transcript(TranscriptFilter{.Names = {"LineSwapBytes", "FirstLineNumber"}}),
              Lines({"put LineSwapBytes=false"}));
}

TEST_F(PrintBarcodeTest, AFailedCheckedCallLeavesOutTheRestAndTheCut)
{
    SetChecked("chbPrintMaxWidth", true);
    struct Case {
        const char* Button;
        const char* Failing;
        // An empty list skips the full comparison; then only the last call is checked.
        Lines Expected;
    };
    for (const Case& c : {Case{"btnPrintBarcodeGraph", "PrintBarcodeGraph", {"call PrintBarcodeGraph -> 80"}},
                          Case{"btnPrintBarcodeGraph", "Draw", {}},
                          Case{"btnPrintBarcodeLine", "PrintLine", {"call PrintBarcodeLine -> 0", "call GetFontMetrics -> 0", "call PrintLine -> 80"}},
                          Case{"btnPrintEAN13", "FeedDocument", Join({{"call PrintBarCode -> 0"}, FullWidthLine, {"call FeedDocument -> 80"}})}}) {
        Recorder().Clear();
        // The scripted 80 is used up by one call: PrintLine fails in the third case and answers 0
        // again in the fourth.
        Script().Results(c.Failing, {80});
        Click(c.Button);
        const Lines calls = Calls();
        if (!c.Expected.empty()) {
            EXPECT_EQ(calls, c.Expected) << c.Failing;
        }
        // The failing call has to be the last one, so neither the remaining printing nor the cut
        // was sent after it.
        EXPECT_EQ(calls.back(), "call " + std::string(c.Failing) + " -> 80");
        EXPECT_TRUE(Errors().isEmpty());
    }
}

class PrintBarcodePrinterTest : public BarcodePageTest<TfmPrintBarcodePrinter> {
protected:
    Lines Types() const { return Transcript(TranscriptFilter{.Names = {"BarcodeType"}}); }
};

TEST_F(PrintBarcodePrinterTest, TheTypeListHoldsEighteenCodes)
{
    QComboBox* types = Page().cbBarcodeType;
    ASSERT_EQ(types->count(), 18);
    EXPECT_EQ(Text("cbBarcodeType"), "UPC-A");
    EXPECT_EQ(types->itemText(17), "CODE32");
    // The item data holds the driver's code, which drifts from the list position: position 9
    // carries 10 and position 17 carries 20.
    EXPECT_EQ(types->itemData(17).toInt(), 20);
    EXPECT_EQ(types->itemData(9).toInt(), 10);
    Select("cbBarcodeType", "CODE32");
    Click("btnPrintBarcode");
    EXPECT_EQ(Types(), Lines({"put BarcodeType=20"}));
}

TEST_F(PrintBarcodePrinterTest, OneBarcodeThenTheCutThenTheFullWidthLine)
{
    SetValue("seHRIPosition", 2);
    SetValue("seFontType", 1);
    Click("btnPrintBarcode");
    const Lines all = Transcript();
    const Lines head(all.begin(), all.begin() + 7);
    EXPECT_EQ(head, Lines({"put LineNumber=100", "put BarWidth=2", "put HRIPosition=2", "put FontType=1",
                           "put BarcodeType=0", "put BarCode=12345678901234567890",
                           "call PrintBarcodeUsingPrinter -> 0"}));
    EXPECT_EQ(Calls(), Join({{"call PrintBarcodeUsingPrinter -> 0"}, Cut, FullWidthLine}));
    EXPECT_EQ(FPauses, (std::vector<std::string>{"100 after CutCheck"}));
}

TEST_F(PrintBarcodePrinterTest, PrintAllRunsSeventeenSamplesWithoutCode32)
{
    Click("btnPrintAll");
    Lines types;
    for (const TBarcodeParams& sample : PrinterBarcodeSamples)
        types.push_back("put BarcodeType=" + std::to_string(sample.BarcodeType));
    EXPECT_EQ(Types(), types);
    // The expected types come from the sample table itself, so the count is pinned separately.
    EXPECT_EQ(types.size(), 17u);
    Lines oneSample = {"call PrintString -> 0", "call PrintString -> 0", "call PrintBarcodeUsingPrinter -> 0"};
    Lines expected;
    for (int i = 0; i < 17; ++i)
        expected = Join({expected, oneSample});
    EXPECT_EQ(Calls(), Join({expected, Cut, FullWidthLine}));
    // Each sample leaves three entries here, dashes, title and code, so the code of sample i,
    // counted from 0, stands at 3 * i + 2; index 20 is the seventh sample.
    const Lines strings = Transcript(TranscriptFilter{.Names = {"StringForPrinting", "BarCode"}});
    EXPECT_EQ(Lines(strings.begin(), strings.begin() + 3),
              Lines({"put StringForPrinting=" + std::string(35, '-'), "put StringForPrinting=UPC-A: ",
                     "put BarCode=123456789012"}));
    EXPECT_EQ(strings[3 * 6 + 2], "put BarCode=A123456789012D");
}

TEST_F(PrintBarcodePrinterTest, AFailedSampleEndsTheRunWithoutTheCut)
{
    // The third sample fails, and with three calls a sample the run ends after nine calls.
    Script().Results("PrintBarcodeUsingPrinter", {0, 0, 80});
    Click("btnPrintAll");
    const Lines calls = Calls();
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls.back(), "call PrintBarcodeUsingPrinter -> 80");
    EXPECT_TRUE(FPauses.empty());
}

} // namespace
