#pragma once
// The register's fonts: the metrics of one font or of all, a character
// table printed in a font, loading a user font, its hash and its removal.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class QSpinBox;

class TfmFont : public TPage {
    Q_OBJECT
public:
    explicit TfmFont(QWidget* AOwner = nullptr);

    // " name: value", the name padded to 24 characters.
    static QString MetricLine(const QString& Name, int Value);
    // The small font beside the program: <program folder>/../Fonts/font_9.spf.
    static QString SmallFontFileName();
    // The characters of codes First..First+Count-1 in code page 1251;
    // control codes become blanks so a line stays one line.
    static QString CodePageChars(int First, int Count);

private:
    void btnFontParamsClick();
    void btnAllFontParamsClick();
    void btnTestPrintClick();
    void btnLoadFontClick();
    void btnLoadSmallFontClick();
    void btnReadFontHashClick();
    void btnResetFontClick();
    void AddMetrics(QStringList& Lines, bool WithFontCount);
    void LoadFont(const QString& FileName);

    QSpinBox* seFontType;
    QPlainTextEdit* Memo;
};
