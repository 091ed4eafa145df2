#pragma once
// The small modal dialog that asks which documents of the FN to read: a
// first and a last number, each from 1 to the FN's last document.

#include "testprog/frame/BaseForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

class TfmSelectFNDocumentRange : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmSelectFNDocumentRange(QWidget* AOwner = nullptr);

    QLabel* lblInfo;
    QLabel* lblRange;
    QSpinBox* udFirst;
    QSpinBox* udLast;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void FormCreate() override;

private:
    // A step of either number that would leave the last below the first
    // is refused.
    bool AllowStep(const QSpinBox* Stepped, int Value) const;
};

// Shows the dialog for the documents 1 to Last (Last holds the FN's last
// document on entry). First and Last receive the two numbers whatever the
// answer; true only for "OK".
bool QuerySelectFNDocumentRange(int& First, int& Last);
