#pragma once
// Formats the register's SD card and uploads a firmware or boot-loader file
// to it in 128-byte blocks, with progress and a stop button. The upload is a
// long loop on the GUI thread that pumps events between blocks.

#include "testprog/frame/untPages.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

inline constexpr int SDBlockSize = 128;
// The file kinds passed in FileType.
inline constexpr int SDFileLoader = 0;
inline constexpr int SDFileFirmware = 1;
// Far above any image: a larger file is refused unread.
inline constexpr qint64 SDMaxFileSize = 16 * 1024 * 1024;

struct TSDBlockPlan {
    int Blocks = 0;
    // An empty block closes the upload.
    bool ClosingBlock = false;
};

// The blocks a file of Size bytes is sent in; "Invalid file size" for a file
// below the kind's smallest size or above SDMaxFileSize. D3 tells a register
// firmware whose version begins with "D.3".
TSDBlockPlan SDBlockPlan(qint64 Size, int FileType, bool D3);
// The progress after Sent of Size bytes, at most 100.
int SDProgress(qint64 Sent, qint64 Size);

class TfmSDCard : public TPage {
    Q_OBJECT
public:
    explicit TfmSDCard(QWidget* AOwner = nullptr);

    void WriteFile(const QString& FileName, int FileType);

    QPushButton* btnFormatSDCard;
    QPushButton* btnWriteFirmware;
    QPushButton* btnWriteLoader;
    QPushButton* btnStop;
    QProgressBar* Progress;
    QLabel* lblLoading;
    QLabel* lblSuccess;

    // Called after each block is sent, before the events are pumped (tests).
    std::function<void(int Block)> OnBlockSent;

private:
    void btnFormatSDCardClick();
    void UploadClick(int FileType);
    void btnStopClick();
    void ShowProgress(int Value);

    bool FStopFlag = false;
};
