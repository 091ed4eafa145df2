#pragma once
// The page "Теги ОФД": one fiscal tag of any type sent as a document tag or
// bound to the current operation, and a tag's description read from the
// driver. Only the value inputs of the chosen type are enabled, and only
// enabled inputs reach the driver.

#include "testprog/frame/untPages.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class TfmFNTag : public TPage {
    Q_OBJECT
public:
    explicit TfmFNTag(QWidget* AOwner = nullptr);

    // The inputs follow the selected type whenever the page is shown.
    void UpdatePage() override;

    QComboBox* cbTagType;
    QLineEdit* edtTagNumber;
    QLineEdit* edtValueStr;
    QLineEdit* edtValueInt;
    QDateEdit* dtpDate;
    QTimeEdit* dtpTime;
    QLineEdit* edtValueFVLN;
    QLineEdit* edtValueLength;
    QLineEdit* edtValueBin;
    QLineEdit* edtDescription;

protected:
    // Fills the type list with the type codes and selects the first type.
    void FormCreate() override;

private:
    void btnSendTagClick();
    void btnSendTagOperationClick();
    void btnGetTagDescriptionClick();
    void btnCurrentDateTimeClick();

    // Enables the value inputs of the selected type, and none when no type
    // is selected.
    void ApplyTagType();
    // Reads and checks every input first, so a refused value sends nothing;
    // then the tag number, the type and the enabled values go to the driver.
    void CopyToDriver();
};
