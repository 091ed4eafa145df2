#pragma once
// The OFD's settings: shown from the registration record or the register,
// filled from an OFD template or saved as one; Next checks them and keeps
// them in the record (on the OFD-link road it also writes the OFD server
// and port to the register).

#include "wizard/OFDTemplate.h"
#include "wizard/ParamPage.h"
#include "wizard/RegParams.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmOFDParams : public TParamPage {
    Q_OBJECT
public:
    TfmOFDParams();

    void FormShow() override;
    void Next() override;

    void ReadFromKKT();
    void SaveDefParams();
    void RestoreDefParams();
    void LoadTemplate(const QString& FileName);
    void SaveTemplate(const QString& FileName);
    void SaveToKKT();
    void CheckParams();
    void CheckINNOFD();

    // The shared folder of the templates, without a trailing delimiter.
    static QString TemplatesFolder();
    // The tax authority's site the page offers and expects.
    static QString DefaultTaxOfficeSite();
    // The configuration value PreferredTemplateName: a template whose path
    // holds it is listed first. Empty when unset.
    static QString PreferredTemplateName();

    QLineEdit* edtOFDServer;
    QLineEdit* edtOFDPort;
    QLineEdit* edtOFDName;
    QLineEdit* edtOFDUrl;
    QLineEdit* edtINNOFD;
    QLineEdit* edtTaxOfficeURL;
    QLabel* lblServerKM;
    QLineEdit* edtServerKM;
    QLabel* lblPortKM;
    QLineEdit* edtPortKM;
    QLineEdit* edtSenderEmail;
    QComboBox* cbTemplate;
    QPushButton* btnOpenFile;
    QPushButton* btnSaveFile;

private:
    void cbTemplateChange();
    void btnOpenFileClick();
    void btnSaveFileClick();
    TOFDTemplate Fields() const;
    void SetFields(const TOFDTemplate& T);

    TRegParams FDefRegParams;
    QStringList FFileList;
    // The template list's change handler runs only while attached.
    bool FTemplateListAttached = false;
};
