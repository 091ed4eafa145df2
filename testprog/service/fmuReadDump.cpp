/*
 * Reads dumps in two ways over the same driver stream: DampRequest announces a number of blocks,
 * and GetData then delivers them one at a time. By hand, each button makes one of these calls. For
 * a full download btnStartClick makes the request, ReadData resets the shared TState and starts
 * FJob, and ThreadProc collects the blocks on the worker while UpdateProgress polls the atomic
 * block counter. At the end OnCompleted hides the progress and ShowResult reports a failure.
 */
#include "testprog/service/fmuReadDump.h"

#include "platform/com/Apartment.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/service/fmuDump.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <atomic>

namespace {

constexpr int ProgressInterval = 500;
constexpr int HexLineBytes = 16;

} // namespace

// Cuts the block into slices of HexLineBytes; mid shortens the last one. A block of 40 bytes gives
// lines of 16, 16 and 8 bytes, and an empty block gives an empty list.
QStringList BlockToHexLines(const QByteArray& Block)
{
    QStringList lines;
    for (qsizetype i = 0; i < Block.size(); i += HexLineBytes)
        lines.append(StrToHex(Block.mid(i, HexLineBytes), true));
    return lines;
}

// Copies Format character by character and never scans inserted arguments, so a "%d" inside an
// argument stays as text. Once Args is used up, further placeholders are copied unchanged, and so
// is a percent sign before another letter or at the end. "Ошибка %d: %s" with "5" and "x" gives
// "Ошибка 5: x".
QString FormatRes(const QString& Format, const QStringList& Args)
{
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        const QChar c = Format[i];
        if (c == QLatin1Char('%') && i + 1 < Format.size()) {
            const QChar kind = Format[i + 1];
            if ((kind == QLatin1Char('d') || kind == QLatin1Char('s')) && next < Args.size()) {
                text += Args[next++];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

// Shared by the page and its worker. The worker writes the dump and the
// result; the GUI thread reads them only after the completion.
struct TfmReadDump::TState {
    // Set on the GUI thread before a run.
    int FCount = 0;
    // Read by the timer.
    std::atomic<int> FBlockNumber{0};
    QByteArray FDump;
    int FResultCode = 0;
    QString FResultCodeDescription;
};

namespace {

// The worker: reads the announced blocks until stopped or a block fails.
void ThreadProc(TWorkerRun& Run, TfmReadDump::TState& State)
{
    // Declared first so that it is released last, after the driver calls below.
    const com::ApartmentGuard apartment;
    State.FResultCode = 0;
    for (int i = 1; i <= State.FCount && !Run.Stopped(); ++i) {
        QString block;
        QString description;
        // The block, or the error text, is copied inside the same Sequence call as GetData,
        // because the next driver call may replace it.
        const int code = Run.Sequence([&](TDriver& d) {
            const int result = d.GetData();
            if (result == 0)
                block = d.DataBlock();
            else
                description = d.ResultCodeDescription();
            return result;
        });
        State.FResultCode = code;
        if (code != 0) {
            State.FResultCodeDescription = description;
            break;
        }
        // DataBlock is a string that carries bytes, so it is turned back into bytes before it
        // joins the dump.
        State.FDump += rtl::QStringToAnsi(block);
        // Published after the append, and atomic, as the GUI timer reads it while the loop runs;
        // FDump itself has no lock.
        State.FBlockNumber = i;
    }
    // Ends the stream after a full read, after a stop between blocks, and also when FCount is 0
    // and the loop did not run. After a failed block it is skipped.
    if (State.FResultCode == 0)
        Run.Sequence([](TDriver& d) { return d.InterruptDataStream(); });
}

} // namespace

TfmReadDump::TfmReadDump(QWidget* AOwner) : TPage(AOwner), FState(std::make_shared<TState>()), FJob(this)
{
    setWindowTitle(N_("Дамп"));

    cbDeviceCode = vcl::NewCombo(this, "cbDeviceCode");
    auto* device = new QFormLayout;
    vcl::AddRow(device, N_("Устройство:"), cbDeviceCode, "lblDeviceCode");

    QGroupBox* grpBlocks = vcl::NewGroup(this, "grpBlocks", N_("Поблочный доступ"));
    edtBlockCount = vcl::NewEdit(grpBlocks, "edtBlockCount", {.ReadOnly = true});
    edtBlockNumber = vcl::NewEdit(grpBlocks, "edtBlockNumber", {.ReadOnly = true});
    Memo = vcl::NewReportMemo(grpBlocks, "Memo");
    auto* blockFields = new QFormLayout;
    vcl::AddRow(blockFields, N_("Количество блоков данных:"), edtBlockCount, "lblBlockCount");
    vcl::AddRow(blockFields, N_("Номер блока данных:"), edtBlockNumber, "lblBlockNumber");
    vcl::AddRow(blockFields, N_("Блок данных:"), Memo, "lblMemo");
    vcl::TButtonColumn blockButtons(this);
    btnDampRequest = blockButtons.Add("btnDampRequest", N_("Запрос дампа"), &TfmReadDump::btnDampRequestClick);
    btnGetData = blockButtons.Add("btnGetData", N_("Получить данные"), &TfmReadDump::btnGetDataClick);
    btnInterruptDataStream = blockButtons.Add("btnInterruptDataStream", N_("Прервать выдачу данных"),
                                              &TfmReadDump::btnInterruptDataStreamClick);
    auto* blocksLayout = new QHBoxLayout(grpBlocks);
    blocksLayout->addLayout(blockFields, 1);
    blocksLayout->addLayout(blockButtons.Layout());

    QGroupBox* grpAll = vcl::NewGroup(this, "grpAll", N_("Загрузка всех блоков"));
    ProgressBar = new QProgressBar(grpAll);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    lblCount = vcl::NewLabel(grpAll, "lblCount", N_("Получено блоков:"));
    vcl::TButtonColumn allButtons(this);
    btnStart = allButtons.Add("btnStart", N_("Закачать данные"), &TfmReadDump::btnStartClick);
    btnStop = allButtons.Add("btnStop", N_("Прервать"), &TfmReadDump::btnStopClick);
    btnViewData = allButtons.Add("btnViewData", N_("Посмотреть..."), &TfmReadDump::btnViewDataClick);
    btnSaveDump = allButtons.Add("btnSaveDump", N_("Сохранить"), &TfmReadDump::btnSaveDumpClick);
    auto* progress = new QVBoxLayout;
    progress->addWidget(ProgressBar);
    progress->addWidget(lblCount);
    progress->addStretch();
    auto* allLayout = new QHBoxLayout(grpAll);
    allLayout->addLayout(progress, 1);
    allLayout->addLayout(allButtons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(device);
    layout->addWidget(grpBlocks, 1);
    layout->addWidget(grpAll);

    ShowProgress(false);
    FJob.SetDisplayInterval(ProgressInterval);
    FJob.SetStartControls({btnStart}, {btnStop});
    FJob.OnDisplay = [this] { UpdateProgress(); };
    FJob.OnFinished = [this] { OnCompleted(); };
    FJob.OnReport = [this] { ShowResult(); };
    // The worker captures a copy of the shared pointer and not the page, so the state stays alive
    // for as long as the run can use it.
    FJob.OnExecute = [state = FState](TWorkerRun& Run) { ThreadProc(Run, *state); };
}

TfmReadDump::~TfmReadDump()
{
    FormDestroy();
}

void TfmReadDump::Initialize()
{
    // Codes are stored with the rows because they are not the row indexes: the last row has index
    // 11, but its code is 86h, 8 * 16 + 6 = 134.
    vcl::FillCodes(cbDeviceCode, {
                                     {GetRes("00h Стационарная проверка ФП"), 0},
                                     {GetRes("01h Накопитель ФП1"), 1},
                                     {GetRes("02h Накопитель ФП2"), 2},
                                     {GetRes("03h Часы"), 3},
                                     {GetRes("04h Энергонезависимая память"), 4},
                                     {GetRes("05h Процессор ФП / Память программ ФП"), 5},
                                     {GetRes("06h Память программ"), 6},
                                     {GetRes("07h Оперативная память"), 7},
                                     {GetRes("08h Образ файловой системы"), 8},
                                     {GetRes("09h Образ uLinux"), 9},
                                     {GetRes("0Ah Исполняемый файл ПО"), 10},
                                     {GetRes("86h Память программ КЯ"), 134},
                                 });
    cbDeviceCode->setCurrentIndex(0);
}

const QByteArray& TfmReadDump::Dump() const
{
    return FState->FDump;
}

void TfmReadDump::btnDampRequestClick()
{
    // The action gives every button back; the stop button follows the run.
    const auto controls = qScopeGuard([this] { FJob.ShowControls(); });
    // Must stay below the guard: locals are destroyed in reverse order, so the action ends first
    // and ShowControls has the last word on the start and stop buttons.
    TPageAction action(this);
    TDriver& d = Driver();
    d.setDeviceCode(vcl::SelectedCode(cbDeviceCode));
    // After DampRequest the DataBlockNumber property holds the number of blocks; after GetData it
    // holds the number of the block just read.
    if (d.DampRequest() == 0)
        edtBlockCount->setText(QString::number(d.DataBlockNumber()));
    else
        edtBlockCount->clear();
}

void TfmReadDump::btnGetDataClick()
{
    const auto controls = qScopeGuard([this] { FJob.ShowControls(); });
    TPageAction action(this);
    // Cleared before the call, so a failed read leaves no earlier block on show.
    Memo->clear();
    TDriver& d = Driver();
    if (d.GetData() == 0) {
        edtBlockNumber->setText(QString::number(d.DataBlockNumber()));
        Memo->setPlainText(BlockToHexLines(rtl::QStringToAnsi(d.DataBlock())).join(QLatin1Char('\n')));
    } else {
        edtBlockNumber->clear();
    }
}

void TfmReadDump::btnInterruptDataStreamClick()
{
    const auto controls = qScopeGuard([this] { FJob.ShowControls(); });
    TPageAction action(this);
    Driver().InterruptDataStream();
}

void TfmReadDump::btnStartClick()
{
    const auto controls = qScopeGuard([this] { FJob.ShowControls(); });
    TPageAction action(this);
    btnStop->setEnabled(true);
    TDriver& d = Driver();
    d.setDeviceCode(vcl::SelectedCode(cbDeviceCode));
    if (d.DampRequest() != 0)
        return;
    FState->FCount = d.DataBlockNumber();
    ReadData(action);
}

void TfmReadDump::ReadData(TPageAction& Action)
{
    // A run that does not start leaves the page at rest.
    const auto rest = qScopeGuard([this] {
        if (!FJob.Running())
            ShowProgress(false);
    });
    // Reset before Start, because from then on the worker writes these fields. The earlier dump is
    // therefore gone even if the run does not start.
    FState->FDump.clear();
    FState->FResultCode = 0;
    FState->FResultCodeDescription.clear();
    FState->FBlockNumber = 0;
    // A negative count becomes 0. A range of 0 to 0 makes QProgressBar show its busy indicator.
    ProgressBar->setMaximum(qMax(FState->FCount, 0));
    ProgressBar->setValue(0);
    UpdateProgress();
    ShowProgress(true);
    FJob.Start(&Action);
}

void TfmReadDump::btnStopClick()
{
    // Only asks the run to end: ThreadProc tests Stopped before each block, so a GetData already
    // under way finishes first. The count label stays until OnCompleted.
    FJob.Stop();
    btnStop->setEnabled(false);
    ProgressBar->hide();
}

void TfmReadDump::UpdateProgress()
{
    // Loaded once, so that bar and label show the same count even if the worker advances
    // meanwhile.
    const int blocks = FState->FBlockNumber;
    ProgressBar->setValue(qMin(blocks, ProgressBar->maximum()));
    lblCount->setText(FormatRes(GetRes("Получено блоков: %d"), {QString::number(blocks)}));
}

void TfmReadDump::ShowProgress(bool Visible)
{
    ProgressBar->setVisible(Visible);
    lblCount->setVisible(Visible);
}

void TfmReadDump::OnCompleted()
{
    ShowProgress(false);
}

void TfmReadDump::ShowResult()
{
    // Silent when no block failed, which includes a run stopped between blocks.
    if (FState->FResultCode == 0)
        return;
    // The line feed and carriage return end the text, as they always did.
    vcl::Dialogs().Warning(FormatRes(GetRes("Ошибка %d: %s"),
                                     {QString::number(FState->FResultCode), FState->FResultCodeDescription}) +
                           QStringLiteral("\n\r"));
}

// A run that failed or was stopped keeps the blocks it had read, so the dump shown can be shorter
// than announced.
void TfmReadDump::btnViewDataClick()
{
    ShowDumpDlg(this, FState->FDump);
}

void TfmReadDump::btnSaveDumpClick()
{
    SaveDump(FState->FDump);
}

void TfmReadDump::FormDestroy()
{
    // The job, freed next, joins the run; its late completion is dropped.
    FJob.Stop();
}
