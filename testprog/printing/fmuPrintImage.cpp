/*
 * Opens a BMP picture, reduces it to black and white on request, loads it into the printer's
 * graphics memory and prints a range of its lines. The picture lives in FPicture: opening and the
 * filters replace it, and the loaders turn its rows into packed bits with GetLineData. Loading and
 * printing are separate steps that share the first line number on the page, though not all loaders
 * use it. The row-by-row and block loaders ask the user after an error whether to go on.
 */
#include "testprog/printing/fmuPrintImage.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untVInfo.h"
#include "testprog/printing/PrintMedia.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Neither constant carries alpha. They are written only into RGB32 copies, where the alpha byte
// has no meaning.
constexpr QRgb Black = 0x000000;
constexpr QRgb White = 0xFFFFFF;

// The model parameter that holds the number of the first graphics line.
constexpr int FirstDrawLineParam = 27;
// What a command adds to its lines: the extended load and the 512 load.
constexpr int BlockLoadOverhead = 10;
constexpr int Load512Overhead = 12;
// The first loader reaches no further than this row.
constexpr int LoadLineDataRows = 200;

// The mask drops alpha, so 0xFF000000 and 0x000000 are both black. Nothing but pure black counts:
// 0x010101 gives no dot, so a grey or colour picture needs one of the filters before its darker
// areas can print.
bool IsBlack(QRgb Pixel)
{
    return (Pixel & 0xFFFFFF) == 0;
}

// Shows the progress bar for a run and hides it on every way out.
class TProgressRun {
public:
    // A null bar is allowed and turns the whole object into a no-op, so the filters can run
    // without a page.
    TProgressRun(QProgressBar* Bar, int Maximum) : FBar(Bar)
    {
        if (!FBar)
            return;
        FBar->setRange(0, std::max(Maximum, 0));
        FBar->setValue(0);
        FBar->show();
    }
    ~TProgressRun()
    {
        if (FBar)
            FBar->hide();
    }
    // A copy would hide the bar in its own destructor while the run is still going.
    TProgressRun(const TProgressRun&) = delete;
    TProgressRun& operator=(const TProgressRun&) = delete;

    void Position(int Value)
    {
        if (FBar)
            FBar->setValue(Value);
    }

private:
    QProgressBar* FBar;
};

// Black and white pixels written into a copy the filters can set pixels in;
// the result goes to one bit per pixel.
QImage WritableCopy(const QImage& Image)
{
    // In RGB32 setPixel takes a colour. In a picture with a colour table it would take an index,
    // and the constants above would not fit.
    return Image.convertToFormat(QImage::Format_RGB32);
}

void ToOneBit(QImage& Image, QImage& Work)
{
    // The filters leave little but pure black and white, which the threshold carries over
    // unchanged. Dithering with a pattern would scatter dots over any other colours that remain.
    Image = Work.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

// Pixels and printer lines

int ColorToInt(QRgb Color)
{
    // Ranges from 0 for black to 765 for white.
    return qRed(Color) + qGreen(Color) + qBlue(Color);
}

int GetPixelColor(const QImage& Image, int X, int Y)
{
    const QRgb p = Image.pixel(X, Y);
    // The squared length of the colour, from 0 for black to 195075 for white, which fits an int.
    // It is on another scale than ColorToInt, so the two must not be compared.
    return qRed(p) * qRed(p) + qGreen(p) * qGreen(p) + qBlue(p) * qBlue(p);
}

long double GetAvColor(const QImage& Image)
{
    const int w = Image.width();
    const int h = Image.height();
    // An empty picture gives 0 and avoids a division by zero.
    if (w <= 0 || h <= 0)
        return 0;
    long double sum = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            sum += GetPixelColor(Image, x, y);
    return sum / (static_cast<long double>(w) * h);
}

int LineDataLength(int BufferIndex)
{
    // In bytes: 40 hold 320 dots for buffer 0, and 64 hold 512 dots for any other index.
    return BufferIndex == 0 ? 40 : 64;
}

QByteArray GetLineData(const QImage& Image, int Row, int BufferIndex, bool LimitToWidth)
{
    // Starts from the buffer's full line. With LimitToWidth it shrinks to the bytes the picture
    // needs, so a width of 100 gives 13 bytes, but it never grows: dots beyond the buffer's width
    // are cut off on the right.
    int length = LineDataLength(BufferIndex);
    const int width = std::max(Image.width(), 0);
    if (LimitToWidth)
        length = std::min(length, (width + 7) / 8);
    // Zero bits mean no dot, so the space right of a narrow picture stays blank, and a row outside
    // the picture comes back as a blank line of the usual length.
    QByteArray data(length, '\0');
    if (Row < 0 || Row >= Image.height())
        return data;
    // Bounded by both the picture and the buffer, so the loops below neither read past the row nor
    // write past the data.
    const int dots = std::min(width, length * 8);
    auto* out = reinterpret_cast<unsigned char*>(data.data());
    switch (Image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: {
        // The common case read straight from the row: eight dots a byte.
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(Row));
        const int whole = dots / 8;
        // The leftmost dot goes into the lowest bit. Black at positions 0 and 3 of a group gives 1
        // + 8 = 9.
        for (int k = 0; k < whole; ++k) {
            const QRgb* p = line + 8 * k;
            out[k] = static_cast<unsigned char>(IsBlack(p[0]) | IsBlack(p[1]) << 1 | IsBlack(p[2]) << 2 |
                                                IsBlack(p[3]) << 3 | IsBlack(p[4]) << 4 | IsBlack(p[5]) << 5 |
                                                IsBlack(p[6]) << 6 | IsBlack(p[7]) << 7);
        }
        // Handles the last dots when they do not fill a byte: with 100 dots, 12 bytes are done
        // above and dots 96 to 99 go into bits 0 to 3 of byte 12.
        for (int x = whole * 8; x < dots; ++x)
            if (IsBlack(line[x]))
                out[x / 8] = static_cast<unsigned char>(out[x / 8] | (1 << (x % 8)));
        break;
    }
    default:
        // Every other format through Qt's own reading (colour tables included).
        for (int x = 0; x < dots; ++x)
            if (IsBlack(Image.pixel(x, Row)))
                out[x / 8] = static_cast<unsigned char>(out[x / 8] | (1 << (x % 8)));
        break;
    }
    return data;
}

// Filters

void MonochromeImage(QImage& Image, QProgressBar* ProgressBar)
{
    if (Image.isNull())
        return;
    // One threshold for the whole picture, taken before any pixel changes. Greys of 100 and 200
    // measure 30000 and 120000 with a mean of 75000, so the first turns black and the second
    // white.
    const long double average = GetAvColor(Image);
    QImage work = WritableCopy(Image);
    const int w = work.width();
    const int h = work.height();
    TProgressRun progress(ProgressBar, w);
    for (int x = 0; x < w; ++x) {
        // A pixel's result depends only on itself and the fixed average, so writing in place is
        // harmless. The comparison is strict, and a picture of a single colour therefore turns all
        // white.
        for (int y = 0; y < h; ++y)
            work.setPixel(x, y, average > GetPixelColor(work, x, y) ? Black : White);
        progress.Position(x + 1);
    }
    ToOneBit(Image, work);
}

// Compares each inner pixel with its eight neighbours instead of one threshold for the picture, so
// it brings out edges and turns even areas white, dark ones included.
void MonochromeImage2(QImage& Image, QProgressBar* ProgressBar)
{
    if (Image.isNull())
        return;
    QImage work = WritableCopy(Image);
    const int w = work.width();
    const int h = work.height();
    // Twice the width, because the columns are walked once to decide and once to write.
    TProgressRun progress(ProgressBar, 2 * w);
    // Decided from the unchanged picture first, written afterwards.
    std::vector<bool> black(static_cast<size_t>(w) * static_cast<size_t>(h), false);
    auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    auto colour = [&work](int x, int y) { return static_cast<unsigned>(ColorToInt(work.pixel(x, y))); };
    for (int x = 1; x < w; ++x) {
        for (int y = 1; y < h; ++y) {
            // The last column and the last row lack neighbours on one side, and reading them would
            // leave the picture. Their entries stay false, which the second pass writes as white.
            if (x == w - 1 || y == h - 1)
                continue;
            const unsigned sum = colour(x - 1, y - 1) + colour(x, y - 1) + colour(x + 1, y - 1) + colour(x - 1, y) +
                                 colour(x + 1, y) + colour(x - 1, y + 1) + colour(x, y + 1) + colour(x + 1, y + 1);
            // Black when the pixel is darker than the mean of its neighbours, without dividing:
            // for a pixel of 300 with neighbours of 310 each, 2480 > 2400 holds. Equal brightness
            // gives white.
            black[at(x, y)] = sum > 8 * colour(x, y);
        }
        progress.Position(x);
    }
    // Starts at 1 like the first pass, so the top row and the left column are not written here.
    // They keep their own colours until ToOneBit applies its threshold.
    for (int x = 1; x < w; ++x) {
        for (int y = 1; y < h; ++y)
            work.setPixel(x, y, black[at(x, y)] ? Black : White);
        progress.Position(w + x);
    }
    ToOneBit(Image, work);
}

// Blocks

int BlockLineCount(int MaxCmdLength, int Overhead, int LineLength)
{
    // A picture without width has lines of length 0, which would divide by zero below.
    if (LineLength <= 0)
        return 1;
    // With a limit of 255 bytes, an overhead of 10 and lines of 40, 245 / 40 gives 6 lines. The
    // minimum of 1 keeps the loading loops moving when the limit is smaller than a single line.
    return std::max(1, (MaxCmdLength - Overhead) / LineLength);
}

// Collects up to BlockLines rows, with FirstRow counted from 1. For a picture of 10 rows and
// blocks of 4, the calls with 1, 5 and 9 give 4, 4 and 2 rows, and the third sets IsLast.
void GetBlockData(const QImage& Image, int BufferIndex, QByteArray& Data, int& Count, bool& IsLast, int BlockLines,
                  int FirstRow)
{
    const int height = Image.height();
    int last = FirstRow + BlockLines - 1;
    IsLast = false;
    // Equality counts as the end too: 8 rows in blocks of 4 are finished with the second block, so
    // no empty block has to follow.
    if (last >= height) {
        IsLast = true;
        last = height;
    }
    Count = last - FirstRow + 1;
    Data.clear();
    // GetLineData counts rows from 0, hence the minus one. The lines are cut to the picture's
    // width, so the caller must send the matching line length along.
    for (int row = FirstRow; row <= last; ++row)
        Data += GetLineData(Image, row - 1, BufferIndex, true);
}

// Opening a picture

QImage LoadPictureFile(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        throw Exception(GetRes("Файл \"%1\" не найден").arg(FileName).toStdString());
    QImageReader reader(FileName, "bmp");
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // without first being loaded into memory.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        throw Exception(GetRes("Файл \"%1\" не является рисунком BMP").arg(FileName).toStdString());
    // Multiplied in 64 bits, since the product of two int sizes can overflow before it is
    // compared.
    if (qint64{size.width()} * size.height() > MaxPicturePixels)
        throw Exception(GetRes("Рисунок %1x%2 слишком велик: не более %3 точек")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(MaxPicturePixels)
                            .toStdString());
    QImage picture = reader.read();
    // A valid header does not promise valid pixel data, so decoding can still fail after the
    // checks above.
    if (picture.isNull())
        throw Exception(
            GetRes("Рисунок \"%1\" не прочитан: %2").arg(FileName, reader.errorString()).toStdString());
    return picture;
}

vcl::FileDialogOptions PictureDialogOptions(const QString& InitialDir, const QString& FileName)
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    options.InitialDir = InitialDir;
    options.FileName = FileName;
    options.FileMustExist = true;
    return options;
}

QString PictureFolder()
{
    return QFileInfo(GetModuleFileName()).absolutePath();
}

// The page

TfmPrintImage::TfmPrintImage(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Изображение"));

    auto* panel = new QScrollArea(this);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumSize(240, 160);
    Image = vcl::NewLabel(panel, "Image", QString());
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel->setWidget(Image);
    panel->setWidgetResizable(true);

    auto* sizeRow = new QHBoxLayout;
    lblImageSize = vcl::NewLabel(this, "lblImageSize", QString());
    sizeRow->addWidget(vcl::NewLabel(this, "lblImageSizeCaption", N_("Размер изображения:")));
    sizeRow->addWidget(lblImageSize, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->hide();

    auto* form = new QFormLayout;
    seFirstLineNumber = vcl::NewSpin(this, "seFirstLineNumber", {.Value = 1});
    vcl::AddRow(form, N_("№ первой строки:"), seFirstLineNumber);
    seLastLineNumber = vcl::NewSpin(this, "seLastLineNumber", {.Value = 200});
    vcl::AddRow(form, N_("№ посл. строки:"), seLastLineNumber);
    edtVertScale = vcl::NewSpin(this, "edtVertScale", {.Min = 1, .Max = 255, .Value = 1});
    vcl::AddRow(form, N_("Коэф. верт. масшт.:"), edtVertScale);
    edtHorizScale = vcl::NewSpin(this, "edtHorizScale", {.Min = 1, .Max = 255, .Value = 1});
    vcl::AddRow(form, N_("Коэф. гориз. масшт.:"), edtHorizScale);
    auto* media = new QVBoxLayout;
    FMedia = std::make_unique<TPrintMediaBoxes>(this, media);
    form->addRow(media);
    // The index is sent as GraphBufferType and also picks the line length, 40 bytes for the first
    // item and 64 for the second, so the order matters.
    cbGraphBufferType = vcl::NewCombo(this, "cbGraphBufferType",
                                      {.Items = {N_("Буфер расшир. графики"), N_("Буфер графики 512")}});
    cbGraphBufferType->setCurrentIndex(0);
    vcl::AddRow(form, N_("Графический буфер:"), cbGraphBufferType);

    using THandler = void (TfmPrintImage::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnOpenPicture", N_("Открыть файл"), &TfmPrintImage::btnOpenPictureClick},
            {"btnMonochrome1", N_("Монохромизировать1"), &TfmPrintImage::btnMonochrome1Click},
            {"btnMonochrome2", N_("Монохромизировать2"), &TfmPrintImage::btnMonochrome2Click},
            {"btnLoadImage", N_("Загрузка изображения"), &TfmPrintImage::btnLoadImageClick},
            {"btnLoadLineDataEx", N_("Расширенная загрузка"), &TfmPrintImage::btnLoadLineDataExClick},
            {"btnWideLoadLineData", N_("Загрузка одной командой"), &TfmPrintImage::btnWideLoadLineDataClick},
            {"btnLoadGraphics512", N_("Загрузка графики 512"), &TfmPrintImage::btnLoadGraphics512Click},
            {"btnDraw", N_("Печать изображения"), &TfmPrintImage::btnDrawClick},
            {"btnDrawEx", N_("Расширенная печать"), &TfmPrintImage::btnDrawExClick},
            {"btnPrintScale", N_("Печать с масштабир."), &TfmPrintImage::btnPrintScaleClick},
            {"btnPrintGraphics512", N_("Печать графики 512"), &TfmPrintImage::btnPrintGraphics512Click},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addWidget(panel, 1);
    left->addLayout(sizeRow);
    left->addWidget(ProgressBar);
    auto* middle = new QVBoxLayout;
    middle->addLayout(form);
    middle->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addLayout(buttons.Layout());
}

// Defined after PrintMedia.h is included, so FMedia is destroyed where its type is complete.
TfmPrintImage::~TfmPrintImage() = default;

void TfmPrintImage::FormCreate()
{
    FInitialDir = PictureFolder();
}

void TfmPrintImage::ShowPicture()
{
    Image->setPixmap(QPixmap::fromImage(FPicture));
}

int TfmPrintImage::BufferIndex() const
{
    // A combo box with nothing selected reports -1, which counts as the first buffer.
    return std::max(cbGraphBufferType->currentIndex(), 0);
}

void TfmPrintImage::btnOpenPictureClick()
{
    TPageAction action(this);
    const std::optional<QString> file = vcl::Dialogs().OpenFile(PictureDialogOptions(FInitialDir, QString()));
    if (!file)
        return;
    // LoadPictureFile throws before the assignment when the file is unsuitable, so the picture
    // opened earlier stays in place.
    FPicture = LoadPictureFile(*file);
    ShowPicture();
    lblImageSize->setText(QString::asprintf("%dx%d", FPicture.width(), FPicture.height()));

    TDriver& d = Driver();
    d.setModelParamNumber(FirstDrawLineParam);
    // Without an answer from the driver the line numbers on the page keep their values, while the
    // new picture is shown all the same.
    if (d.ReadModelParamValue() != 0)
        return;
    const int first = StrToInt(d.ModelParamValue().ToString());
    seFirstLineNumber->setValue(first);
    seLastLineNumber->setValue(FPicture.height() + first - 1);
}

void TfmPrintImage::btnMonochrome1Click()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    MonochromeImage(FPicture, ProgressBar);
    ShowPicture();
}

void TfmPrintImage::btnMonochrome2Click()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    MonochromeImage2(FPicture, ProgressBar);
    ShowPicture();
}

// Returns true when the user wants to go on; what that means, a repeat or the next block, is up to
// the caller. It reads the error from the driver, so it must be called before any other command
// changes the result code. The resource text is a format string and must keep %d before %s.
bool TfmPrintImage::ContinueExecution()
{
    TDriver& d = Driver();
    const QString text = QString::asprintf(GetRes("Error %d: %s").toUtf8().constData(), d.ResultCode(),
                                           d.ResultCodeDescription().toUtf8().constData()) +
                         QStringLiteral("\n\r") + GetRes("Continue?");
    return vcl::Dialogs().AskYesNo(text, vcl::Application::Title());
}

void TfmPrintImage::btnLoadImageClick()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // Rows below the 200th are left out without a message.
    const int rows = std::min(FPicture.height(), LoadLineDataRows);
    const int index = BufferIndex();
    TProgressRun progress(ProgressBar, rows);
    // The row advances only after a successful load, so Yes in the error dialog sends the same row
    // again and No ends the run.
    for (int i = 0; i < rows;) {
        progress.Position(i);
        // Lines are numbered from 1 here; the page's first line number is not used by this loader.
        d.setLineNumber(i + 1);
        d.setLineData(rtl::AnsiToQString(GetLineData(FPicture, i, index, false)));
        if (d.LoadLineData() == 0)
            ++i;
        else if (!ContinueExecution())
            break;
    }
}

void TfmPrintImage::btnLoadLineDataExClick()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // When the driver reports block loading, several lines go in one command. Otherwise the loop
    // below sends them one at a time.
    if (d.CapLoadBlockGraphics()) {
        LoadBlockGraphics();
        return;
    }
    const int rows = FPicture.height();
    TProgressRun progress(ProgressBar, rows);
    for (int i = 0; i < rows;) {
        progress.Position(i);
        // Row 0 goes to the line chosen on the page, so the picture can be placed further down in
        // the memory. The data is always in 40-byte lines, whatever buffer is selected.
        d.setLineNumber(seFirstLineNumber->value() + i);
        d.setLineData(rtl::AnsiToQString(GetLineData(FPicture, i, 0, false)));
        if (d.LoadLineDataEx() == 0)
            ++i;
        else if (!ContinueExecution())
            break;
    }
}

void TfmPrintImage::LoadBlockGraphics()
{
    TDriver& d = Driver();
    const int rows = FPicture.height();
    // The full 40-byte line is the unit, matching the unshortened lines gathered below.
    const int blockLines = BlockLineCount(d.MaxCmdLength(), BlockLoadOverhead, LineDataLength(0));
    TProgressRun progress(ProgressBar, rows);
    int next = 0;
    while (next < rows) {
        progress.Position(next);
        // The start comes from the driver's FirstDrawLine, not from the page. Row 0 goes there,
        // and each later block follows by the number of rows already gathered.
        d.setLineNumber(d.FirstDrawLine() + next);
        QByteArray data;
        // The row counter moves while the block is gathered, before it is sent. The last block may
        // be shorter: 100 rows in blocks of 6 make 16 full blocks and one of 4.
        for (int k = 0; k < blockLines && next < rows; ++k, ++next)
            data += GetLineData(FPicture, next, 0, false);
        d.setLineData(rtl::AnsiToQString(data));
        // After Yes the next block follows; the failed one is not repeated.
        if (d.LoadLineDataEx() != 0 && !ContinueExecution())
            break;
    }
}

void TfmPrintImage::btnWideLoadLineDataClick()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    QByteArray data;
    // The picture goes out as one piece, 4000 bytes for 100 rows, so there is neither progress to
    // show nor a place to ask about going on.
    data.reserve(FPicture.height() * LineDataLength(0));
    for (int i = 0; i < FPicture.height(); ++i)
        data += GetLineData(FPicture, i, 0, false);
    TDriver& d = Driver();
    d.setLineNumber(seFirstLineNumber->value());
    d.setLineData(rtl::AnsiToQString(data));
    d.WideLoadLineData();
}

void TfmPrintImage::btnLoadGraphics512Click()
{
    if (FPicture.isNull())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    const int index = BufferIndex();
    // Measured on row 0 and valid for the rest, since the length depends only on the picture's
    // width and the buffer. A width of 200 gives 25 bytes, so narrow pictures fit more lines into
    // a block.
    const int lineLength = static_cast<int>(GetLineData(FPicture, 0, index, true).size());
    const int blockLines = BlockLineCount(d.MaxCmdLength(), Load512Overhead, lineLength);
    TProgressRun progress(ProgressBar, FPicture.height());
    int first = 1;
    int loaded = 0;
    for (;;) {
        d.setFirstLineNumber(first + seFirstLineNumber->value() - 1);
        d.setLineLength(lineLength);
        QByteArray data;
        int count = 0;
        bool isLast = false;
        GetBlockData(FPicture, index, data, count, isLast, blockLines, first);
        d.setLineData(rtl::AnsiToQString(data));
        // Nothing to send, as with a line length of 0, ends the loop before a command goes out.
        if (d.LineData().isEmpty())
            break;
        // For this command LineNumber is the number of lines in the block; the position is in
        // FirstLineNumber.
        d.setLineNumber(count);
        d.setGraphBufferType(index);
        if (d.LoadGraphics512() == 0) {
            // Both counters move only on success. Since a block is rebuilt from first on each
            // pass, leaving it unchanged is what makes the repeat work.
            loaded += count;
            first += count;
            progress.Position(loaded);
            if (isLast)
                break;
        } else if (!ContinueExecution()) {
            break;
        }
        // After Yes the same block goes again, the last one too.
    }
}

void TfmPrintImage::SetPrintParams()
{
    TDriver& d = Driver();
    // The media choice and the line range are common to the extended, scaled and 512 printing. The
    // driver keeps them as properties, so this must run before the print call.
    FMedia->SetTo(d);
    d.setFirstLineNumber(seFirstLineNumber->value());
    d.setLastLineNumber(seLastLineNumber->value());
}

void TfmPrintImage::SetScales()
{
    TDriver& d = Driver();
    // Kept apart from SetPrintParams because the extended print goes without scales.
    d.setVertScale(edtVertScale->value());
    d.setHorizScale(edtHorizScale->value());
}

void TfmPrintImage::btnDrawClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Plain printing passes only the line range; the media boxes and the scales on the page are
    // not sent.
    d.setFirstLineNumber(seFirstLineNumber->value());
    d.setLastLineNumber(seLastLineNumber->value());
    d.Draw();
}

void TfmPrintImage::btnDrawExClick()
{
    TPageAction action(this);
    SetPrintParams();
    Driver().DrawEx();
}

void TfmPrintImage::btnPrintScaleClick()
{
    TPageAction action(this);
    SetPrintParams();
    SetScales();
    Driver().DrawScale();
}

void TfmPrintImage::btnPrintGraphics512Click()
{
    TPageAction action(this);
    SetPrintParams();
    SetScales();
    // Prints what is already in the printer's memory: the picture on the page is not sent here, so
    // it must have been loaded before.
    Driver().PrintGraphics512();
}
