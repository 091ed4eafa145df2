// The line and barcode pages on the simulated register, as a new user goes
// through them: lines and barcodes print, the print-all run completes, a
// file loads in blocks and prints as a 2D code, an over-long file gets its
// message; and the register's QR capacities are libqrencode's.

#include "testprog/printing/fmu2DBarcode.h"
#include "testprog/printing/fmuPDF417.h"
#include "testprog/printing/fmuPrintBarcode.h"
#include "testprog/printing/fmuPrintBarcodePrinter.h"
#include "testprog/printing/fmuPrintLine.h"
#include "testprog/printing/BarcodePrint.h"

#include "tests/testprog/printing/SimPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include <qrencode.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// The pause between printing steps is a replaceable function set outside the fixture. SetUp puts
// in one that returns at once, so long print runs do not wait, and TearDown clears it so that it
// does not carry over into other tests.
class BarcodeSimTest : public SimPageTest {
protected:
    void SetUp() override
    {
        SimPageTest::SetUp();
        SetBarcodePause([](int) {});
    }
    void TearDown() override
    {
        SetBarcodePause({});
        SimPageTest::TearDown();
    }

    // Makes a file of the given size in the fixture's folder. The QFile closes when the method
    // returns, so the bytes are on disk before the page opens the path.
    QString WriteFile(const QString& name, qint64 size)
    {
        const QString path = FConfig.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }
    // Counts the printed items that begin with the prefix: rfind with position 0 can match only at
    // the very start.
    long Count(const std::string& prefix) const
    {
        return std::count_if(FMemory->Printed.Items.begin(), FMemory->Printed.Items.end(),
                             [&prefix](const std::string& item) { return item.rfind(prefix, 0) == 0; });
    }
};

TEST_F(BarcodeSimTest, LinesPrint)
{
    TfmPrintLine& page = Create<TfmPrintLine>();
    Click("btnPrintLine");
    page.seByteCount->setValue(72);
    Click("btnPrintBlackLine");
    // A length of zero is accepted and still leaves an item of 0 bytes, so three clicks give three
    // items.
    page.seByteCount->setValue(0);
    Click("btnPrintBlackLine");
    EXPECT_EQ(FMemory->Printed.Items, (Items{"Линия, 12 байт x 10", "Линия, 72 байт x 20", "Линия, 0 байт x 20"}));
    // One byte past the accepted 72: the page shows a message and prints nothing.
    page.seByteCount->setValue(73);
    Click("btnPrintBlackLine");
    EXPECT_EQ(FReporter.Messages, QStringList({"Неверная длина линии"}));
    // The data ends in a lone hex digit, half a byte, and is refused through the driver status,
    // not through a message.
    page.edtLineData->setText("FF F");
    Click("btnPrintLine");
    EXPECT_EQ(FStatus.last(), 87);
    EXPECT_EQ(FMemory->Printed.Items.size(), 3u);
}

TEST_F(BarcodeSimTest, EveryTypePrintsItsDefaultAndTheFullWidthExtras)
{
    TfmPrintBarcode& page = Create<TfmPrintBarcode>();
    page.Initialize();
    page.chbPrintMaxWidth->setChecked(true);
    Click("btnPrintBarcodeGraph");
    Click("btnPrintBarcodeLine");
    Click("btnPrintEAN13");
    // Each button adds its own items, then the extras: the full-width line for the last two, and a
    // feed of 10 lines with a partial cut for all three. The final 8 of the EAN-13 is its check
    // digit: for 123456789012 the odd places sum to 26 and the even ones to 22, and 26 + 3 * 22 =
    // 92 needs 8 to reach 100.
    EXPECT_EQ(FMemory->Printed.Items,
              (Items{"Штрихкод Code128A, графика: \"12345678901234567890\"", "Графика, строки 1-10",
                     "Прогон, строк: 10", "Отрезка неполная", "Штрихкод Code128A, линия: \"12345678901234567890\"",
                     "Линия, 72 байт x 10", "Прогон, строк: 10", "Отрезка неполная",
                     "Штрихкод EAN-13: 1234567890128", "Линия, 72 байт x 10", "Прогон, строк: 10",
                     "Отрезка неполная"}));
    // Each type with the default data, then with other data it holds.
    page.chbPrintMaxWidth->setChecked(false);
    // With the line and the cut both off, a successful print leaves exactly one item, so the item
    // count below equals the number of types that printed.
    page.chbCutPaper->setChecked(false);
    FMemory->Printed.Items.clear();
    for (int type = 0; type < 13; ++type) {
        page.cbBarcodeType->setCurrentIndex(type);
        Click("btnPrintBarcodeGraph");
    }
    EXPECT_EQ(FMemory->Printed.Items.size(), 13u);
    // Indexed by the position in the type list, so a type inserted or moved there needs its data
    // moved here too.
    const char* data[13] = {"ABC", "abc", "1234", "текст", "abc", "CODE 39", "abc", "1234567890123", "12345678901",
                            "123456", "abc", "abc", "1234"};
    FMemory->Printed.Items.clear();
    for (int type = 0; type < 13; ++type) {
        page.cbBarcodeType->setCurrentIndex(type);
        page.edtBarcode->setText(QString::fromUtf8(data[type]));
        Click("btnPrintBarcodeLine");
    }
    EXPECT_EQ(FMemory->Printed.Items.size(), 13u);
    // Letters in a numeric code, nothing, too much.
    for (auto [type, text] : {std::pair{2, "12A4"}, std::pair{7, ""}, std::pair{8, "123456789012345678901"}}) {
        page.cbBarcodeType->setCurrentIndex(type);
        page.edtBarcode->setText(QString::fromUtf8(text));
        Click("btnPrintBarcodeLine");
        EXPECT_EQ(FStatus.last(), 87) << type;
    }
    // Still 13, so none of the three refused barcodes left anything on the paper.
    EXPECT_EQ(FMemory->Printed.Items.size(), 13u);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(BarcodeSimTest, ThePrintAllRunPrintsSeventeenBarcodes)
{
    TfmPrintBarcodePrinter& page = Create<TfmPrintBarcodePrinter>();
    page.Initialize();
    Click("btnPrintBarcode");   // UPC-A reads the first digits of the default data
    EXPECT_EQ(FMemory->Printed.Items.front(), "Штрихкод принтера UPC-A: \"12345678901234567890\"");
    // Drops the single barcode printed above, so the counts below cover the print-all run alone.
    FMemory->Printed.Items.clear();
    Click("btnPrintAll");
    // Two clicks, two codes: the whole run reports its result once, not once per barcode.
    EXPECT_EQ(FStatus, QList<int>({0, 0}));
    EXPECT_EQ(Count("Штрихкод принтера "), 17);
    EXPECT_EQ(FMemory->Printed.Items.front(), "Штрихкод принтера UPC-A: \"123456789012\"");
    // The run ends with a line and not with a cut, so the single cut is counted over all the
    // items.
    EXPECT_EQ(FMemory->Printed.Items.back(), "Линия, 72 байт x 10");
    EXPECT_EQ(Count("Отрезка"), 1);
}

TEST_F(BarcodeSimTest, AFileLoadedInBlocksPrintsAsA2DCode)
{
    Tfm2DBarcode& page = Create<Tfm2DBarcode>();
    // The dialog's answer has to be set before the click that opens it.
    FDialogs->AnswerFile(WriteFile("data.bin", 130));
    Click("btnOpenFile");
    Click("btnPrintFromFile");   // nothing loaded yet
    EXPECT_EQ(FStatus.last(), 87);
    // Opening only selects the file; the data reaches the register with this separate step, after
    // which the same print succeeds.
    Click("btnLoadData");
    page.chbCutPaper->setChecked(true);
    Click("btnPrintFromFile");
    EXPECT_EQ(FMemory->Printed.Items, (Items{"2D штрихкод PDF417, 130 байт", "Прогон, строк: 10", "Отрезка неполная"}));
    page.seBarcodeDataLength->setValue(131);   // past what was loaded
    Click("btnPrintFromFile");
    EXPECT_EQ(FStatus.last(), 87);
    page.cbBarcodeType->setCurrentIndex(4);
    page.edtBarcode->setText("0123456789");
    Click("btnPrintFromString");
    // The item at index 3 directly follows the three of the first successful print, so the refused
    // one with length 131 added nothing.
    EXPECT_EQ(FMemory->Printed.Items[3], "2D штрихкод QR Code (ЕГАИС), 10 байт");

    // One byte over the page's limit, so the file is refused when it is opened, before any
    // loading.
    FDialogs->AnswerFile(WriteFile("big.bin", Tfm2DBarcode::MaxDataSize + 1));
    Click("btnOpenFile");
    ASSERT_EQ(FReporter.Messages.size(), 1);
    EXPECT_TRUE(FReporter.Messages[0].contains("16385")) << FReporter.Messages[0].toStdString();
    // The refused file changes nothing: the status line still describes the 130-byte file opened
    // earlier.
    EXPECT_EQ(page.edtStatus->text(), "Файл открыт, длина 130 байт");
}

TEST_F(BarcodeSimTest, PDF417PrintsAFileAndCuts)
{
    Create<TfmPDF417>();
    Click("btnPrint");   // no file: empty data
    EXPECT_EQ(FStatus.last(), 87);
    FDialogs->AnswerFile(WriteFile("data.bin", 1108));
    Click("btnOpenFile");
    Click("btnPrint");
    Click("btnCutPaper");
    // The print already feeds and cuts by itself and the cut button does both again, which makes
    // five items. The first click, with empty data, left none.
    EXPECT_EQ(FMemory->Printed.Items, (Items{"2D штрихкод PDF417, 1108 байт", "Прогон, строк: 10", "Отрезка неполная",
                                             "Прогон, строк: 10", "Отрезка неполная"}));
}

TEST(SimQRCapacity, TheRegistersCapacitiesAreTheEncoders)
{
    // The buffer must be longer than the largest capacity plus one, since the lambda reads that
    // many bytes from it: version 40 at the lowest correction level holds 2953 bytes, so 2954 are
    // read.
    const std::string data(3000, '\xAB');   // bytes only byte mode holds
    auto fits = [&data](int size, int version, int level) {
        QRcode* code = QRcode_encodeData(size, reinterpret_cast<const unsigned char*>(data.data()), version,
                                         static_cast<QRecLevel>(level));
        // The encoder takes the version as a minimum and moves to a larger one when the data does
        // not fit, so a result alone proves nothing; its version must be the one asked for. Past
        // version 40 it returns null. The comparison has to come before the code is freed.
        const bool ok = code && code->version == version;
        QRcode_free(code);
        return ok;
    };
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level <= 3; ++level) {
            // Tests the exact edge for all 160 pairs of version and level: the capacity fits and
            // one byte more does not. For version 1 at level 0, 17 bytes fit and 18 push the
            // encoder to version 2.
            const int capacity = kelvo::QRCapacity(version, level);
            EXPECT_TRUE(fits(capacity, version, level)) << version << " " << level;
            EXPECT_FALSE(fits(capacity + 1, version, level)) << version << " " << level;
        }
}

} // namespace
