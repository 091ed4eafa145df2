/*
 * Runs a repeated print, cut, register and receipt test on a worker while the page shows its
 * progress. btnStartClick resets the shared TState and starts FJob, whose worker executes RunTest.
 * Each checked driver call goes through Recorded, which passes its code to TState::Record, and
 * that decides whether the run ends. The counters are atomics that UpdateInfo reads while the run
 * goes on; the last code and text are kept under a mutex, and ThreadFinished reads them at the
 * end.
 */
#include "testprog/service/fmuTest.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

namespace {

constexpr int LinesPerRepetition = 10;
// Both bounds are included: 208 - 193 + 1 = 16 reads per repetition.
constexpr int FirstCashRegister = 193;
constexpr int LastCashRegister = 208;
constexpr int OpenCheckType = 0;

} // namespace

QString GetRandomStr()
{
    QRandomGenerator* random = QRandomGenerator::global();
    // The bound is excluded, so lengths run from 0 to 39 and the codes below from 192 to 192 + 19
    // = 211. Length 0 gives an empty line, which is printed as well.
    const int length = random->bounded(40);
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(QChar(192 + random->bounded(20)));
    return text;
}

// Shared by the page and its worker.
struct TfmTest::TState {
    // Set on the GUI thread while no run goes on.
    int TotalCount = 0;
    // A copy of the check box taken at the start, so ticking the box during a run does not affect
    // that run.
    bool StopOnError = false;
    // Read by the timer.
    std::atomic<int> RepCount{0};
    std::atomic<int> ErrCount{0};

    // The last result and the text of the last failure.
    int ResultCode() const
    {
        std::lock_guard guard(Lock);
        return FResultCode;
    }
    QString ResultDescription() const
    {
        std::lock_guard guard(Lock);
        return FResultDescription;
    }
    // A run stopped before its first call shows no error of the run before.
    void ClearResult()
    {
        std::lock_guard guard(Lock);
        FResultCode = 0;
        FResultDescription.clear();
    }
    // Records one call's result; true when the run ends on it.
    bool Record(int Code, const QString& Description)
    {
        {
            // The code is stored on success too, but the text only on failure. After a later
            // success the two describe different calls; they match when StopOnError ends the run,
            // because the failed call is then the last one recorded.
            std::lock_guard guard(Lock);
            FResultCode = Code;
            if (Code != 0)
                FResultDescription = Description;
        }
        if (Code == 0)
            return false;
        // A failure is counted whether or not it ends the run.
        ++ErrCount;
        return StopOnError;
    }

    mutable std::mutex Lock;
    int FResultCode = 0;
    QString FResultDescription;
};

namespace {

// One driver call and, when it fails, its text, in one sequence.
template <class Call>
bool Recorded(TWorkerRun& Run, TfmTest::TState& State, Call&& Method)
{
    // Stays empty when the call succeeds. The text is fetched inside the same lambda as the call
    // so that it belongs to that call's code.
    QString description;
    const int code = Run.Sequence([&](TDriver& d) {
        const int result = Method(d);
        if (result != 0)
            description = d.ResultCodeDescription();
        return result;
    });
    return State.Record(code, description);
}

// One run; returns when it ends.
void RunTest(TWorkerRun& Run, TfmTest::TState& State)
{
    // The result is not recorded, so a failed wait neither raises the error count nor ends the
    // run.
    auto waitForPrinting = [&Run] { Run.Sequence([](TDriver& d) { return d.WaitForPrinting(); }); };
    while (!Run.Stopped()) {
        // Counted at the start, so the number shown includes the repetition in progress and one
        // that was cut short.
        ++State.RepCount;
        for (int line = 0; line < LinesPerRepetition && !Run.Stopped(); ++line) {
            // True comes back only for a failure with StopOnError set; other failures are counted
            // and the loop goes on.
            if (Recorded(Run, State, [](TDriver& d) {
                    d.setStringForPrinting(GetRandomStr());
                    return d.PrintString();
                }))
                return;
            waitForPrinting();
        }
        if (Recorded(Run, State, [](TDriver& d) {
                d.setCutType(true);
                return d.CutCheck();
            }))
            return;
        waitForPrinting();
        for (int reg = FirstCashRegister; reg <= LastCashRegister && !Run.Stopped(); ++reg)
            if (Recorded(Run, State, [reg](TDriver& d) {
                    d.setRegisterNumber(reg);
                    return d.GetCashReg();
                }))
                return;
        if (Recorded(Run, State, [](TDriver& d) {
                d.setCheckType(OpenCheckType);
                return d.OpenCheck();
            }))
            return;
        // Stopped here, the receipt stays open.
        if (Run.Stopped())
            return;
        if (Recorded(Run, State, [](TDriver& d) { return d.CancelCheck(); }))
            return;
        // With a total of 10 the run ends after the tenth cancel. RepCount is already at least 1
        // here, so a total of 0 never matches and only a stop or an error ends the run.
        if (State.RepCount == State.TotalCount)
            return;
    }
}

} // namespace

TfmTest::TfmTest(QWidget* AOwner) : TPage(AOwner), FState(std::make_shared<TState>()), FJob(this)
{
    setWindowTitle(N_("Тест"));

    QGroupBox* grpTest = vcl::NewGroup(this, "grpTest", N_("Открытие/отмена чека"));
    edtCount = vcl::NewEdit(grpTest, "edtCount", {.Text = QStringLiteral("10")});
    chkStopOnError = vcl::NewCheck(grpTest, "chkStopOnError", N_("Останавливать при ошибке"));
    lblRepCount = vcl::NewLabel(grpTest, "lblRepCount", QStringLiteral("0"));
    lblErrorCount = vcl::NewLabel(grpTest, "lblErrorCount", QStringLiteral("0"));
    lblError = vcl::NewLabel(grpTest, "lblError", QString());
    lblError->setWordWrap(true);

    auto* fields = new QFormLayout;
    vcl::AddRow(fields, N_("Количество повторов:"), edtCount, "lblCount");
    fields->addRow(chkStopOnError);
    vcl::AddRow(fields, N_("Выполнено:"), lblRepCount, "lblRepCountCaption");
    vcl::AddRow(fields, N_("Кол-во ошибок:"), lblErrorCount, "lblErrorCountCaption");
    fields->addRow(lblError);

    vcl::TButtonColumn buttons(this);
    btnStart = buttons.Add("btnStart", N_("Начать"), &TfmTest::btnStartClick);
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmTest::btnStopClick);

    auto* groupLayout = new QHBoxLayout(grpTest);
    groupLayout->addLayout(fields, 1);
    groupLayout->addLayout(buttons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTest);
    layout->addStretch();

    FJob.SetStartControls({btnStart}, {btnStop});
    FJob.OnDisplay = [this] { UpdateInfo(); };
    FJob.OnFinished = [this] { ThreadFinished(); };
    // The lambda holds its own reference to the state and does not capture the page, so the
    // worker's code never reaches a widget.
    FJob.OnExecute = [state = FState](TWorkerRun& Run) { RunTest(Run, *state); };
}

void TfmTest::btnStartClick()
{
    // A count that is no integer starts nothing.
    const int total = StrToInt(edtCount->text());
    // All the resets must come before Start: the worker reads TotalCount and StopOnError without a
    // lock.
    FState->RepCount = 0;
    FState->TotalCount = total;
    lblError->clear();
    FState->StopOnError = chkStopOnError->isChecked();
    FState->ErrCount = 0;
    FState->ClearResult();
    FJob.Start();
}

void TfmTest::btnStopClick()
{
    FJob.Stop();
}

void TfmTest::UpdateInfo()
{
    lblRepCount->setText(QString::number(FState->RepCount));
    lblErrorCount->setText(QString::number(FState->ErrCount));
}

void TfmTest::ThreadFinished()
{
    // A last refresh, as the counters may have moved since the labels were last updated.
    UpdateInfo();
    const int code = FState->ResultCode();
    // Without StopOnError the last code says nothing about why the run ended, so no message is
    // shown. A run stopped by the user after a success has code 0 and shows none either.
    if (code != 0 && FState->StopOnError)
        lblError->setText(GetRes("Ошибка: ") + QString::number(code) + QStringLiteral(", ") +
                          FState->ResultDescription());
    // The shared connection is closed.
    FJob.Driver().Disconnect();
}
