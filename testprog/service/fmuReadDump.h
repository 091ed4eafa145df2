#pragma once
// Reads a memory dump of one unit of the register: block by block by hand,
// or all blocks at once on a worker while a timer shows the progress. The
// dump read can be viewed, saved as a raw file or compared with one.

#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfmReadDump : public TPage {
    Q_OBJECT
public:
    explicit TfmReadDump(QWidget* AOwner = nullptr);
    ~TfmReadDump() override;

    void Initialize() override;

    TWorkerJob& Job() { return FJob; }
    // The dump of the last run; read only while no run goes on.
    const QByteArray& Dump() const;

    QComboBox* cbDeviceCode;
    QLineEdit* edtBlockCount;
    QLineEdit* edtBlockNumber;
    QPlainTextEdit* Memo;
    QPushButton* btnDampRequest;
    QPushButton* btnGetData;
    QPushButton* btnInterruptDataStream;
    QProgressBar* ProgressBar;
    QLabel* lblCount;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnViewData;
    QPushButton* btnSaveDump;

    struct TState;

private:
    void btnDampRequestClick();
    void btnGetDataClick();
    void btnInterruptDataStreamClick();
    void btnStartClick();
    void btnStopClick();
    void btnViewDataClick();
    void btnSaveDumpClick();

    void ReadData(TPageAction& Action);
    void OnCompleted();
    void ShowResult();
    void UpdateProgress();
    void ShowProgress(bool Visible);
    void FormDestroy();

    std::shared_ptr<TState> FState;
    // Last: stopped and joined before the fields above go.
    TWorkerJob FJob;
};

// The memo lines of a block: 16 bytes a line, each byte as two upper-case
// hex digits and a blank.
QStringList BlockToHexLines(const QByteArray& Block);
// Format with each "%d" or "%s" replaced by the next argument, in order.
QString FormatRes(const QString& Format, const QStringList& Args);
