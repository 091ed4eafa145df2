#pragma once
// The computer browse dialog. There is no network neighbourhood to browse
// here, so the dialog asks for the computer's host name (or address).

#include "testprog/frame/BaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TBrowseFolderDlg : public TBaseForm {
    Q_OBJECT
public:
    explicit TBrowseFolderDlg(QWidget* AOwner = nullptr);

    // The prompt shown above the name.
    QString DialogText;
    // The name shown at first; the chosen one after a confirmed Execute.
    QString FolderName;
    // The name while the dialog is open, the chosen one afterwards.
    QString SelectedName;
    // Non-zero adds a help button (it does nothing).
    int HelpContext = 0;

    // True when the user confirmed a name; Cancel changes nothing.
    bool Execute();

    // A name OK accepts: not empty, no blanks or control characters.
    static bool ValidName(const QString& Name);

    QLabel* lblPrompt;
    QLineEdit* edtName;
    QPushButton* btnHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NameChange();
};

// Asks for a computer's name, Name being the first one shown. True and the
// chosen name in Name when the user confirmed; false and Name unchanged
// otherwise.
bool BrowseComputer(QWidget* Owner, QString& Name, const QString& Prompt, int HelpContext);
