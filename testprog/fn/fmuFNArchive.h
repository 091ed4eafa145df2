#pragma once
// "Архив ФН": exports a range of the FN's fiscal documents to an archive
// file the driver writes, and the FN's notifications on marked goods to
// the notification archive file, confirming each saved notification to the
// FN. Both run on the GUI thread with the events pumped, a progress bar, a
// percentage and "Прервать"; meanwhile the rest of the window is disabled.

#include "testprog/frame/untPages.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TDriver;
class TGuiLoop;
class TFNNotificationArchive;

class TfmFNArchive : public TPage {
    Q_OBJECT
public:
    explicit TfmFNArchive(QWidget* AOwner = nullptr);

    // "Arc_" and the serial number (an integer, blanks trimmed) in 16
    // digits, "_", the first and the last number in at least 2 digits each.
    static QString GetDefaultFileName(const QString& SerialNumber, int First, int Last);
    // The serial number (only 0-9, A-Z, a-z, "_" and "-" kept), "_", the
    // first and "_" the last notification's number.
    static QString GetNotificationFileName(const QString& SerialNumber, int First, int Last);
    // The name with the extension of the filter chosen (1: ".crpt", 2:
    // ".txt"), appended only when the name does not end so already.
    static QString ArchiveFileName(const QString& Name, int FilterIndex);
    // The percentage Position of Maximum, rounded to the nearest, halves
    // to even.
    static int Percent(int64_t Position, int64_t Maximum);

    QSpinBox* seFirstDocument;
    QSpinBox* seLastDocument;
    QCheckBox* chbMarkingOnly;
    QCheckBox* chbAllNotifications;
    QLineEdit* edtFirstNotification;
    QLineEdit* edtNotificationCount;
    QProgressBar* ProgressBar;
    QLabel* lblProgress;
    QPushButton* btnStop;

    // The page's buttons; "Прервать" stays off (an export turns it on).
    void EnableButtons(bool Value) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void btnReadLastDocumentClick();
    void btnSaveArchiveClick();
    void btnRequestNotificationCountClick();
    void btnSaveNotificationsClick();
    void btnStopClick();
    void UpdateNotificationFields();

    // Reads the notifications into the archive; the progress maximum is
    // twice the count taken (reading and confirming). Returns the count
    // asked for, 0 when the reading goes on to the FN's last one.
    int ReadNotifications(TGuiLoop& Loop, TFNNotificationArchive& Archive, bool All, int First, int Count);
    void StartProgress(int Maximum);
    void Advance();

    bool FStopFlag = false;
    int FPosition = 0;
};

// The FN's FFD version byte: table 10 field 4 on model 19, table 10 field
// 29 on the other models of the second type but 37, table 17 field 17
// otherwise.
int GetFFDVersion(TDriver& Driver);
