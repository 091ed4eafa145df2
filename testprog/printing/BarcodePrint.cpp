/*
 * Holds the printing steps the barcode pages share, each written as driver properties followed by
 * a checked call, so the first failure skips the remaining steps. The pause function is the only
 * state kept between calls, and the file helper hands its result back through the caller's buffer
 * and status field.
 */
#include "testprog/printing/BarcodePrint.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "testprog/frame/FileUtils.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untPages.h"
#include "testprog/printing/fmuPrintImage.h"

#include <QByteArray>
#include <QLineEdit>
#include <QThread>

#include <utility>

namespace {

constexpr int FullWidthLines = 10;
constexpr int FullWidthGraphBytes = 80;
constexpr int CutFeedLines = 10;

// A local static is built on first use, so it is ready even for a call made during static
// initialisation.
TPauseFunction& Pause()
{
    static TPauseFunction pause;
    return pause;
}

} // namespace

void SetBarcodePause(TPauseFunction Pause_)
{
    Pause() = std::move(Pause_);
}

// Milliseconds must not be negative: the default path casts it to an unsigned type.
void BarcodePause(int Milliseconds)
{
    if (Pause())
        Pause()(Milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(Milliseconds));
}

// A count of zero or less gives an empty text.
QString BlackLineData(int Count)
{
    return rtl::AnsiToQString(QByteArray(Count > 0 ? Count : 0, '\xFF'));
}

void PrintMaxWidthLine(TDriver& Driver)
{
    Driver.setFontType(1);
    TPage::Check(Driver.GetFontMetrics());
    Driver.setLineNumber(FullWidthLines);
    // PrintWidth is read after GetFontMetrics has succeeded; 576 would give 72 bytes.
    Driver.setLineData(BlackLineData(Driver.PrintWidth() / 8));
    TPage::Check(Driver.PrintLine());
}

void PrintMaxWidthGraph(TDriver& Driver)
{
    Driver.setLineData(BlackLineData(FullWidthGraphBytes));
    // LineData is the same for all lines, so only the number changes, 1 to 10, matching the range
    // drawn below.
    for (int line = 1; line <= FullWidthLines; ++line) {
        Driver.setLineNumber(line);
        TPage::Check(Driver.LoadLineData());
    }
    Driver.setFirstLineNumber(1);
    Driver.setLastLineNumber(FullWidthLines);
    TPage::Check(Driver.Draw());
}

void CutPaper(TDriver& Driver)
{
    Driver.setUseJournalRibbon(false);
    Driver.setUseReceiptRibbon(true);
    Driver.setUseSlipDocument(false);
    Driver.setStringQuantity(CutFeedLines);
    TPage::Check(Driver.FeedDocument());
    Driver.setCutType(true);
    TPage::Check(Driver.CutCheck());
}

void OpenBarcodeFile(const QString& InitialDir, qint64 MaxSize, QByteArray& Data, QLineEdit* Status)
{
    vcl::FileDialogOptions options;
    options.InitialDir = InitialDir;
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    if (!file)
        return;
    // Data is assigned only once the read has returned, so an exception leaves it and Status
    // untouched.
    Data = ReadFileData(*file, MaxSize);
    // A translation must keep exactly one %d, as it serves as the format.
    Status->setText(QString::asprintf(GetRes("Файл открыт, длина %d байт").toUtf8().constData(),
                                      static_cast<int>(Data.size())));
}

QString BarcodeFileFolder()
{
    return PictureFolder();
}
