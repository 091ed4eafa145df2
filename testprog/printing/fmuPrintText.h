#pragma once
// The page "Текст": single lines in four ways, a memo printed line by line
// on the GUI thread, text files for the memo, non-fiscal document brackets.

#include "testprog/frame/untPages.h"

#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TPrintMediaBoxes;

class TfmPrintText : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintText(QWidget* AOwner = nullptr);
    ~TfmPrintText() override;

    void Initialize() override {}
    // "Прервать" is on only while the memo prints.
    void EnableButtons(bool Value) override;

    QLineEdit* edtStringForPrinting;
    QSpinBox* seFontType;
    QPlainTextEdit* Memo;
    QLabel* lblStrCount;
    QPushButton* btnStop;

    // The memo's lines as a text file holds them: a break at the very end
    // starts no line.
    QStringList MemoLines() const;

private:
    void MemoChange();
    void PrintLine(int (TDriver::*Method)(), bool WithSlipCheck, bool WithFont);
    void btnPrintClick();
    void btnStopClick();
    void btnOpenFileClick();
    void btnSaveFileClick();

    std::unique_ptr<TPrintMediaBoxes> FMedia;
    bool FStop = false;
};
