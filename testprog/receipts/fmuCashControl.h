#pragma once
// Listens on a TCP or UDP port of this computer for text another system
// sends, shows it, counts its lines and saves it to a text file. It does not
// use the driver; the servers' events run on the GUI thread.

#include "testprog/frame/untPages.h"
#include "testprog/frame/WSockets.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfmCashControl : public TPage {
    Q_OBJECT
public:
    explicit TfmCashControl(QWidget* AOwner = nullptr);
    ~TfmCashControl() override;

    // Received bytes as text: code page 866 when "Кодировка CP866" is
    // checked (what code page 1251 lacks becomes "?"), else the ANSI code
    // page.
    QString GetLineData(const QByteArray& Data) const;
    static QString DecodeText(const QByteArray& Data, bool CP866);
    // Lines of Text, broken at CR LF, LF or CR; a last line without a break
    // counts, an empty text has none.
    static int CountLines(const QString& Text);

    TTCPServer* TCPServer() const { return FTCPServer; }
    TUDPServer* UDPServer() const { return FUDPServer; }
    int LineCount() const { return FLineCount; }

    QRadioButton* rbTCP;
    QRadioButton* rbUDP;
    QLineEdit* edtPort;
    QPushButton* btnOpenPort;
    QPushButton* btnClosePort;
    QCheckBox* chbShowData;
    QCheckBox* chbCP866;
    QPlainTextEdit* Memo;
    QLabel* lblLineCount;

private:
    void btnOpenPortClick();
    void btnClosePortClick();
    void btnClearClick();
    void btnSaveDataClick();
    void ServerData(TCustomWSocket* Sender, TSocket Socket);
    // The text goes on a line of its own at the memo's end.
    void AppendText(const QString& Text);

    TTCPServer* FTCPServer;
    TUDPServer* FUDPServer;
    int FLineCount = 0;
};
