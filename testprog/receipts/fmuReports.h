#pragma once
// The page "Отчеты": the register's shift reports (their results go to the
// status panel), opening the shift with the key-update state on the models
// that report it, and the FN's calculation-state report, whose figures are
// listed in the memo.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;

class TfmReports : public TPage {
    Q_OBJECT
public:
    explicit TfmReports(QWidget* AOwner = nullptr);

    QPlainTextEdit* memResult;

    // " ", the title padded with blanks to 24 (or Width) characters, ": ",
    // the value; a longer title is not cut.
    void AddLine(const QString& Title, const QString& Value);
    void AddLineWidth(int Width, const QString& Title, const QString& Value);
    // " " and the text; a text holding CR LF gives a memo line for each part.
    void AddMemoLine(const QString& Text);

private:
    using TReport = int (TDriver::*)();
    void PrintReport(TReport Report);
    void btnOpenSessionClick();
    void btnFNBuildCalculationStateReportClick();
};
