/*
 * Sends one file to the register's SD card through the driver, and offers a card format command.
 * UploadClick asks for the file; WriteFile then checks the register, reads the whole file, has
 * SDBlockPlan judge its size, and loads the blocks in turn. Between blocks the GUI loop pumps
 * events, which is how btnStopClick gets to set FStopFlag while WriteFile is still running. A
 * scope guard settles the label and the stop button on the way out.
 */
#include "testprog/service/fmuSDCard.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/FileUtils.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qint64 MinLoaderSize = 0x7000;
constexpr qint64 MinFirmwareSize = 0x78000;

} // namespace

// Rounds the block count up; FileType values other than SDFileLoader count as firmware. A firmware
// of exactly 0x78000 bytes gives 491520 / 128 = 3840 blocks and no closing block; one byte more
// gives 3841 blocks and a closing one. A loader above 0x7000 bytes gets the closing block only
// when D3 is false.
TSDBlockPlan SDBlockPlan(qint64 Size, int FileType, bool D3)
{
    const qint64 minimum = FileType == SDFileLoader ? MinLoaderSize : MinFirmwareSize;
    if (Size < minimum || Size > SDMaxFileSize)
        throw Exception("Invalid file size");
    TSDBlockPlan plan;
    plan.Blocks = static_cast<int>((Size + SDBlockSize - 1) / SDBlockSize);
    plan.ClosingBlock = FileType == SDFileLoader ? Size > MinLoaderSize && !D3 : Size > MinFirmwareSize;
    return plan;
}

// Integer percentage with one byte added to Sent: 245760 of 491520 gives 50. The added byte can
// carry the result past 100 for a tiny Size, hence the cap; a Size of 0 or less returns 100
// instead of dividing.
int SDProgress(qint64 Sent, qint64 Size)
{
    if (Size <= 0)
        return 100;
    return static_cast<int>(std::min<qint64>((Sent + 1) * 100 / Size, 100));
}

TfmSDCard::TfmSDCard(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("SD-карта"));

    vcl::TButtonColumn buttons(this);
    btnFormatSDCard = buttons.Add("btnFormatSDCard", N_("Отформатировать SD-карту"), &TfmSDCard::btnFormatSDCardClick);
    btnWriteFirmware = buttons.Add("btnWriteFirmware", N_("Загрузить файл прошивки на SD-карту..."),
                                   [this] { UploadClick(SDFileFirmware); });
    btnWriteLoader = buttons.Add("btnWriteLoader", N_("Загрузить файл загрузчика на SD-карту..."),
                                 [this] { UploadClick(SDFileLoader); });
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmSDCard::btnStopClick);
    btnStop->setEnabled(false);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    lblLoading = vcl::NewLabel(this, "lblLoading", N_("Загрузка: 0%"));
    lblSuccess = vcl::NewLabel(this, "lblSuccess", N_("Запись прошла успешно"));
    lblSuccess->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lblLoading);
    left->addWidget(Progress);
    left->addWidget(lblSuccess);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmSDCard::btnFormatSDCardClick()
{
    TPageAction action(this);
    Check(Driver().SendCommand({0xFE, 0x04, 0, 0, 0, 0}));
}

void TfmSDCard::UploadClick(int FileType)
{
    vcl::FileDialogOptions options;
    options.DefaultExt = QStringLiteral("bin");
    options.Filter = QStringLiteral("*.bin|*.bin|*.*|*.*");
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    if (file)
        WriteFile(*file, FileType);
}

void TfmSDCard::btnStopClick()
{
    FStopFlag = true;
}

void TfmSDCard::ShowProgress(int Value)
{
    Progress->setValue(Value);
    lblLoading->setText(GetRes("Загрузка: ") + QString::number(Value) + QStringLiteral("%"));
}

void TfmSDCard::WriteFile(const QString& FileName, int FileType)
{
    // After the buttons come back: the result of the last driver call.
    const QPointer<TfmSDCard> self(this);
    // Pumped events can destroy the page; self is then null and the guard must not touch its
    // members.
    const auto closing = qScopeGuard([this, self] {
        if (!self)
            return;
        TDriver& d = Driver();
        // A cancel comes after a driver call that succeeded, so the code is 0 and the label stays
        // hidden; a driver failure shows its text.
        if (d.ResultCode() != 0) {
            lblSuccess->setText(GetRes("Ошибка: ") + d.ResultCodeDescription());
            lblSuccess->setVisible(true);
        }
        btnStop->setEnabled(false);
    });
    TPageAction action(this);
    TGuiLoop loop(this, FStopFlag);
    TDriver& d = loop.Driver();
    Check(d.GetECRStatus());
    const bool d3 = d.ECRSoftVersion().left(3) == QStringLiteral("D.3");

    ShowProgress(0);
    lblSuccess->setVisible(false);
    loop.Pump();

    d.setFileType(FileType);
    // Read and measured before the first block goes out, so a file of a wrong size sends nothing.
    const QByteArray data = ReadFileData(FileName, SDMaxFileSize);
    const TSDBlockPlan plan = SDBlockPlan(data.size(), FileType, d3);

    Progress->setValue(1);
    btnStop->setEnabled(true);
    // A press left from an earlier upload must not cancel this one.
    FStopFlag = false;
    d.setBlockNumber(0);
    for (int block = 0; block < plan.Blocks; ++block) {
        const qint64 offset = qint64(block) * SDBlockSize;
        // The last block holds just the bytes left, such as 1 byte for a file of 491521.
        d.setBlockData(rtl::AnsiToQString(data.mid(offset, SDBlockSize)));
        Check(d.LoadBlockOnSDCard());
        // Advances only after the load has gone through Check, so the closing block carries the
        // number after the last data block.
        d.setBlockNumber(d.BlockNumber() + 1);
        ShowProgress(SDProgress(std::min<qint64>(offset + SDBlockSize, data.size()), data.size()));
        if (OnBlockSent)
            OnBlockSent(block);
        if (FStopFlag)
            throw Exception(GetRes("Операция отменена").toStdString());
        // A stop pressed now is seen after the next block.
        if (loop.Pump() && !self)
            throw EAbort();
    }
    if (plan.ClosingBlock) {
        d.setBlockData(QString());
        Check(d.LoadBlockOnSDCard());
    }
    lblSuccess->setText(GetRes("Запись прошла успешно"));
    lblSuccess->setVisible(true);
}
