// The pages "2D штрихкод" and "PDF417" on the scripted driver: loading a
// file in 64-byte blocks, the labels of each type, the parameters sent,
// and files over the limit refused with the previous data kept.

#include "testprog/printing/fmu2DBarcode.h"
#include "testprog/printing/fmuPDF417.h"

#include "tests/testprog/printing/BarcodePagesTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Common base for both page fixtures. T has to offer Data() and edtStatus, which ExpectLimit
// reads. The base class depends on T, so inherited helpers need this-> here, while the tests
// further down call them plainly.
template <class T>
class FilePageTest : public BarcodePageTest<T> {
protected:
    // A file of that many bytes 0, 1, 2, ... opened through the page's dialog.
    QString Open(qint64 size)
    {
        // The counter gives each file of a test its own name, data1.bin, then data2.bin, so a
        // second Open leaves the first file alone and an error message can be tied to the file
        // that caused it.
        const QString path = FFiles.filePath(QStringLiteral("data%1.bin").arg(++FCount));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray data(size, '\0');
        // Byte i holds i % 256, so the data shows its own offset: byte 64 reads 40 in hex and byte
        // 128 reads 80.
        for (qint64 i = 0; i < size; ++i)
            data[i] = static_cast<char>(i % 256);
        file.write(data);
        file.close();
        // The answer has to be waiting before the click, because the click is what opens the
        // dialog.
        this->Dialogs().AnswerFile(path);
        this->Click("btnOpenFile");
        // Later transcripts then hold only what the test does after the opening. Recorded errors
        // survive this, and ExpectLimit relies on it when it reads Errors() after Open.
        this->Recorder().Clear();
        return path;
    }

    // One byte over the page's limit is refused; the data and the status stay.
    void ExpectLimit(qint64 limit)
    {
        T& page = this->Page();
        Open(limit);
        const QByteArray kept = page.Data();
        // A file of exactly the limit is still accepted, so the boundary is checked from both
        // sides.
        EXPECT_EQ(kept.size(), limit);
        const QString status = QStringLiteral("Файл открыт, длина %1 байт").arg(limit);
        EXPECT_EQ(page.edtStatus->text(), status);
        const QString path = Open(limit + 1);
        // A count of one also shows that the first file raised no error, and it guards the index
        // below. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(this->Errors().size(), 1);
        EXPECT_EQ(this->Errors()[0], QStringLiteral("Файл \"%1\" слишком велик: %2 байт, не более %3 байт")
                                         .arg(path)
                                         .arg(limit + 1)
                                         .arg(limit));
        EXPECT_EQ(page.Data(), kept);
        EXPECT_EQ(page.edtStatus->text(), status);
    }

    // The folder and its files go away with the fixture. Each test gets a new fixture, so
    // numbering starts again at data1.bin.
    QTemporaryDir FFiles;
    int FCount = 0;
};

class TwoDBarcodeTest : public FilePageTest<Tfm2DBarcode> {
protected:
    // Reads the captions of parameters 1 to 5 in order, so one comparison covers the whole set for
    // the selected barcode type.
    QStringList Labels() const
    {
        QStringList labels;
        for (int i = 1; i <= 5; ++i)
            labels << Text(QStringLiteral("lblBarcodeParameter%1").arg(i));
        return labels;
    }
};

TEST_F(TwoDBarcodeTest, Defaults)
{
    EXPECT_EQ(Text("edtStatus"), "Файл не открыт");
    EXPECT_EQ(Page().cbBarcodeType->count(), 5);
    EXPECT_EQ(Text("cbBarcodeType"), "PDF 417");
    EXPECT_EQ(Labels(), QStringList({"Количество столбцов:", "Количество рядов:", "Ширина:", "Высота:",
                                     "Ур. коррекц. ошибок:"}));
    // The array counts from 0 while captions and driver parameters count from 1: index 2 is
    // BarcodeParameter3 and index 4 is BarcodeParameter5.
    EXPECT_EQ(Page().seBarcodeParameter[2]->value(), 6);
    EXPECT_EQ(Page().seBarcodeParameter[4]->value(), 2);
    EXPECT_EQ(Page().seStartBlockNumber->maximum(), 255);
}

TEST_F(TwoDBarcodeTest, AFileLoadsInBlocksOfSixtyFour)
{
    // 130 bytes make two full blocks of 64 and a last one of 2.
    Open(130);
    EXPECT_EQ(Text("edtStatus"), "Файл открыт, длина 130 байт");
    // A start number other than 0 shows that loading ignores it: the blocks below are numbered
    // from 0, and the box itself is back at 0 afterwards.
    SetValue("seStartBlockNumber", 7);
    Click("btnLoadData");
    const Lines hex = Transcript(TranscriptFilter{.Names = {"BlockDataHex"}});
    ASSERT_EQ(hex.size(), 3u);
    const std::string prefix = "put BlockDataHex=";
    // Each byte is sent as two hex digits and a space, so a full block takes 64 * 3 = 192
    // characters after the prefix.
    EXPECT_EQ(hex[0].size() - prefix.size(), 192u);
    EXPECT_EQ(hex[0].substr(0, prefix.size() + 12), prefix + "00 01 02 03 ");
    EXPECT_EQ(hex[1].substr(prefix.size(), 6), "40 41 ");
    // The last block carries just its two bytes, with no padding up to 64.
    EXPECT_EQ(hex[2], prefix + "80 81 ");
    EXPECT_EQ(Transcript(TranscriptFilter{.Names = {"BlockNumber", "BlockType"}}),
              Lines({"put BlockType=0", "put BlockNumber=0", "put BlockType=0", "put BlockNumber=1", "put BlockType=0",
                     "put BlockNumber=2"}));
    EXPECT_EQ(Page().seStartBlockNumber->value(), 0);
    EXPECT_EQ(Page().seBarcodeDataLength->value(), 130);
}

TEST_F(TwoDBarcodeTest, LoadingWithoutAFileSetsTheLengthToZero)
{
    // Starting from 40 makes the 0 below a result of the click and not a value left over from the
    // start.
    SetValue("seBarcodeDataLength", 40);
    Click("btnLoadData");
    EXPECT_EQ(Calls(), Lines{});
    EXPECT_EQ(Page().seBarcodeDataLength->value(), 0);
}

TEST_F(TwoDBarcodeTest, AFailedBlockEndsTheLoad)
{
    Open(200);
    // 200 bytes would need four blocks. The second one returns 80, so the third and fourth must
    // not be sent.
    Script().Results("LoadBlockData", {0, 80});
    Click("btnLoadData");
    EXPECT_EQ(Calls(), Lines({"call LoadBlockData -> 0", "call LoadBlockData -> 80"}));
    // The length stays 0 although the first block was accepted: a partly loaded file does not
    // count as data to print.
    EXPECT_EQ(Page().seBarcodeDataLength->value(), 0);
}

TEST_F(TwoDBarcodeTest, EgaisShowsTheQRLabelsAndSends131)
{
    Select("cbBarcodeType", "ЕГАИС");
    EXPECT_EQ(Labels(), QStringList({"Версия, 0=авто:", "Маска, 0=авто:", "Размер точки, 3-8:", "Не используется",
                                     "Ур. коррекц. ошибок, 0-3:"}));
    SetText("edtBarcode", "text");
    SetChecked("chkDelayedPrint", true);
    Select("cbBarcodeAlignment", 1);
    Click("btnPrintFromString");
    // The list is compared in order, so the parameters must be set before the call that prints.
    // The 6 and 2 sent as parameters 3 and 5 equal the defaults checked for PDF 417; choosing
    // another type changed the captions only.
    EXPECT_EQ(Transcript(), Lines({"put BarCode=text", "put BarcodeType=131", "put BarcodeStartBlockNumber=0",
                                   "put BarcodeParameter1=0", "put BarcodeParameter2=0", "put BarcodeParameter3=6",
                                   "put BarcodeParameter4=0", "put BarcodeParameter5=2", "put BarcodeAlignment=1",
                                   "put DelayedPrint=true", "call LoadAndPrint2DBarcode -> 0"}));
    Select("cbBarcodeType", "DATAMATRIX");
    EXPECT_EQ(Labels().last(), "Не используется");
}

TEST_F(TwoDBarcodeTest, PrintFromFileSendsTheLengthAndCutsWhenAsked)
{
    SetChecked("chbCutPaper", true);
    SetValue("seBarcodeDataLength", 130);
    Select("cbBarcodeType", "AZTEC");
    Click("btnPrintFromFile");
    const Lines all = Transcript();
    // The type is sent both before and after the data length, and the test pins this order.
    EXPECT_EQ(Lines(all.begin(), all.begin() + 3),
              Lines({"put BarcodeType=2", "put BarcodeDataLength=130", "put BarcodeType=2"}));
    EXPECT_EQ(Calls(), Lines({"call Print2DBarcode -> 0", "call FeedDocument -> 0", "call CutCheck -> 0"}));
    EXPECT_TRUE(FPauses.empty());
    Recorder().Clear();
    // The cut box is still checked, yet a print that returns 80 must be followed by neither feed
    // nor cut.
    Script().Results("Print2DBarcode", {80});
    Click("btnPrintFromFile");
    EXPECT_EQ(Calls(), Lines({"call Print2DBarcode -> 80"}));
}

class PDF417Test : public FilePageTest<TfmPDF417> {};

TEST_F(PDF417Test, ParametersFromTheItems)
{
    EXPECT_EQ(Text("cbColumnCount"), "0, autoselect");
    EXPECT_EQ(Page().cbColumnCount->count(), 31);
    EXPECT_EQ(Text("cbModuleWidth"), "3");
    Select("cbModuleWidth", "3");
    Select("cbSymbolHeight", "8");
    Select("cbColumnCount", "12");
    SetValue("seRowCount", 5);
    SetValue("seErrorCorrectionLevel", 4);
    Click("btnPrint");
    // With no file opened, BlockDataHex is still sent, but empty. The other values show which
    // control feeds which parameter: columns 12 go to 1, rows 5 to 2, module width 3 to 3, symbol
    // height 8 to 4 and correction level 4 to 5.
    EXPECT_EQ(Transcript(), Lines({"put BarcodeType=0", "put BlockDataHex=", "put BarcodeParameter1=12",
                                   "put BarcodeParameter2=5", "put BarcodeParameter3=3", "put BarcodeParameter4=8",
                                   "put BarcodeParameter5=4", "put BarcodeAlignment=0",
                                   "call LoadAndPrint2DBarcode -> 0", "put UseJournalRibbon=false",
                                   "put UseReceiptRibbon=true", "put UseSlipDocument=false", "put StringQuantity=10",
                                   "call FeedDocument -> 0", "put CutType=true", "call CutCheck -> 0"}));
    Recorder().Clear();
    // The item's text is more than a number; the value sent for it is 0.
    Select("cbColumnCount", "0, autoselect");
    Open(3);
    Click("btnPrint");
    EXPECT_EQ(Transcript(TranscriptFilter{.Names = {"BlockDataHex", "BarcodeParameter1"}}),
              Lines({"put BlockDataHex=00 01 02 ", "put BarcodeParameter1=0"}));
}

TEST_F(PDF417Test, TheCutButtonCutsAlways)
{
    // The box governs the cut after printing only; the button feeds and cuts even with the box
    // cleared.
    SetChecked("chbCutPaper", false);
    Click("btnCutPaper");
    EXPECT_EQ(Calls(), Lines({"call FeedDocument -> 0", "call CutCheck -> 0"}));
    Recorder().Clear();
    // The opposite case: the box is checked, but the failed print stops the sequence before the
    // feed.
    Script().Results("LoadAndPrint2DBarcode", {80});
    SetChecked("chbCutPaper", true);
    Click("btnPrint");
    EXPECT_EQ(Calls(), Lines({"call LoadAndPrint2DBarcode -> 80"}));
}

TEST_F(TwoDBarcodeTest, AFileOverTheBlockMemoryIsRefused)
{
    // 16384 bytes are 256 blocks of 64, numbered 0 to 255, which agrees with the maximum of
    // seStartBlockNumber.
    ExpectLimit(16384);
}

TEST_F(PDF417Test, AFileOverOneSymbolIsRefused)
{
    // data1.bin with 1108 bytes is accepted and data2.bin with 1109 is refused.
    ExpectLimit(1108);
}

} // namespace
