#pragma once
// The non-resettable totals of the fiscal storage, plain or by receipt type.

#include "testprog/frame/untPages.h"

class QComboBox;
class QPlainTextEdit;

// The receipt type in words ("прихода" for 1 ... "коррекции" for 5),
// translated; empty for any other type.
QString CheckTypeToStr(int CheckType);

class TfmNonClearableSumm : public TPage {
    Q_OBJECT
public:
    explicit TfmNonClearableSumm(QWidget* AOwner = nullptr);

private:
    void btnGetNonClearableSummClick();
    void btnReadNonClearableSummExClick();
    void btnReadAllNonClearableSummExClick();
    void ReadNonClearableSummEx(int CheckType);
    void AddLine(const QString& Caption, Currency Value);

    QComboBox* cbCheckType;
    QPlainTextEdit* Memo;
};
