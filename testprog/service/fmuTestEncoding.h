#pragma once
// Lines of text for checking code pages: edited, loaded and saved, filled
// with character tables and printed line by line in a chosen font.

#include "testprog/frame/untPages.h"
#include "testprog/service/EncodedTextFile.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TfmTestEncoding : public TPage {
    Q_OBJECT
public:
    explicit TfmTestEncoding(QWidget* AOwner = nullptr);

    void UpdatePage() override;
    void EnableButtons(bool Value) override;

    static QStringList CodePageLines();
    static QStringList ArmenianLines();
    static QStringList RegisterCodePageLines();

private:
    QStringList MemoLines() const;
    void MemoChange();
    void btnPrintClick();
    void btnStopClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnFontClick();

    bool FStop = false;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    QPlainTextEdit* Memo;
    QLabel* lblStrCount;
    QSpinBox* seFontType;
    QPushButton* btnStop;
};
