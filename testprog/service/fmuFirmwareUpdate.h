#pragma once
// Lets the driver update the register's firmware from a file after checking
// the connection, the FN version and the shift with the user, and polls the
// update's status while it runs.

#include "testprog/frame/untPages.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QTimer;

// The FN software version names an FN fit for FFD 1.2 (case-sensitive).
bool IsFNCompatibleToFFD12(const QString& Version);

class TfmFirmwareUpdate : public TPage {
    Q_OBJECT
public:
    explicit TfmFirmwareUpdate(QWidget* AOwner = nullptr);

    QLineEdit* edtFileName;
    QComboBox* cbUpdateMethod;
    QLineEdit* edtFWUpdateStatus;
    QTimer* Timer;

    // One poll of the update's status.
    void TimerTimer();

private:
    void btnOpenFileClick();
    void btnUpdateFirmwareClick();
    void btnCancelFirmwareUpdateClick();
    // False when the user cancelled.
    static bool Confirm(const QStringList& Lines);
    // False when the user cancelled.
    bool CheckConnection();
};
