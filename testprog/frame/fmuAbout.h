#pragma once
// The about box: the driver's and the test program's versions and the web
// address.

#include "testprog/frame/BaseForm.h"

class QLabel;
class QPushButton;

class TfmAbout : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* AOwner = nullptr);

    QLabel* imgPicture;
    QLabel* lblProduct;
    QLabel* lblFirm;
    QLabel* lblVersionDrv2;
    QLabel* lblVersionTest2;
    QLabel* lblURL;
    QLabel* lblCopyright;
    QPushButton* btnOK;

    // The web address the box shows: the configuration value AboutUrl, else
    // the program's own.
    static QString WebAddress();
    // Opens the web address with the desktop's default handler.
    void OpenWebAddress();

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the about box modally over Owner. The box shows its own texts;
// Title and Text are the caller's and are not shown.
void ShowAboutBox(QWidget* Owner, const QString& Title, const QString& Text);
