#pragma once
// The page "Атрибуты чека": the attributes of an open receipt that are not
// positions: the customer's and the sender's e-mail, a user attribute, the
// correction data, and for FFD 1.2 the customer data (1256), the
// operational requisite (1270) and the industry requisite of the receipt
// (1261) or of the subject of payment (1260). Every call stops the action
// on a non-zero result; an FFD 1.2 tag whose box is cleared is left out.

#include "testprog/frame/untPages.h"

#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class TDriver;

class TfmFNCheckAttributes : public TPage {
    Q_OBJECT
public:
    explicit TfmFNCheckAttributes(QWidget* AOwner = nullptr);

    QLineEdit* edtCustomerEmail;
    QLineEdit* edtSenderEmail;
    QLineEdit* edtUserAttributeName;
    QLineEdit* edtUserAttributeValue;
    QComboBox* cbCorrectionType;
    QLineEdit* edtCorrectionDocNumber;
    QDateEdit* dtpCorrectionDate;

    QCheckBox* chkCustomerName;
    QLineEdit* edtCustomerName;
    QCheckBox* chkCustomerINN;
    QLineEdit* edtCustomerINN;
    QCheckBox* chkCustomerBirthday;
    QDateEdit* dtpCustomerBirthday;
    QCheckBox* chkCustomerCitizenship;
    QLineEdit* edtCustomerCitizenship;
    QCheckBox* chkCustomerDocumentType;
    QComboBox* cbCustomerDocumentType;
    QCheckBox* chkCustomerDocumentData;
    QLineEdit* edtCustomerDocumentData;
    QCheckBox* chkCustomerAddress;
    QLineEdit* edtCustomerAddress;

    QCheckBox* chkOperationID;
    QLineEdit* edtOperationID;
    QCheckBox* chkOperationData;
    QLineEdit* edtOperationData;
    QCheckBox* chkOperationDate;
    QDateEdit* dtpOperationDate;
    QTimeEdit* dtpOperationTime;

    QCheckBox* chkFOIVID;
    QLineEdit* edtFOIVID;
    QCheckBox* chkIndustryDocDate;
    QDateEdit* dtpIndustryDocDate;
    QCheckBox* chkIndustryDocNumber;
    QLineEdit* edtIndustryDocNumber;
    QCheckBox* chkIndustryValue;
    QLineEdit* edtIndustryValue;

protected:
    // Fills the identity-document list and applies the correction rule.
    void FormCreate() override;

private:
    void btnSendCustomerEmailClick();
    void btnSendSenderEmailClick();
    void btnSendUserAttributeClick();
    void btnSendCorrectionDataClick();
    void btnSendCustomerInfoClick();
    void btnSendOperationInfoClick();
    void btnSendCheckIndustryClick();
    void btnSendItemIndustryClick();

    // The basis document number is for a correction by order only.
    void ApplyCorrectionType();
    // The industry tags in use, in their order, as number and text.
    std::vector<std::pair<int, QString>> IndustryTags() const;
};
