#pragma once
// The page "Буфер": the register's print buffer read by count, one line or
// whole (a GUI-thread loop with its stop button), and cleared.

#include "testprog/frame/untPages.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TfmPrintBuffer : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBuffer(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QSpinBox* seLineNumber;
    QComboBox* cbPrintBufferFormat;
    QPushButton* btnStop;

    // "Прервать" is on only while the whole buffer is read.
    void EnableButtons(bool Value) override;

protected:
    void FormCreate() override;

private:
    void btnReadLineNumberClick();
    void btnReadLineClick();
    void btnReadBufferClick();
    void btnClearBufferClick();
    void btnStopClick();

    bool FStopFlag = false;
};
