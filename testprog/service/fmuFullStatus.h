#pragma once
// One long text report about the register: its long and short status, its
// metrics, every table with every field, the cash and the operation
// registers. The report is written on the GUI thread and lets events
// through between driver calls, so "Прервать" can stop it; it can be saved
// to a text file.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class QPushButton;

class TfmFullStatus : public TPage {
    Q_OBJECT
public:
    explicit TfmFullStatus(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* btnInterrupt;

private:
    void btnFullEcrStatusClick();
    void btnSaveToFileClick();
    void btnInterruptClick();

    // Set by "Прервать"; the report clears it when it starts.
    bool FStopFlag = false;
};

// The lines in the system's ANSI code page, each ending CR LF.
QByteArray MemoLinesToAnsi(const QStringList& Lines);
