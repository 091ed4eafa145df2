#pragma once
// The short and the long status of a fiscal printer on the IBM printer
// protocol: counters and dates, the eight status bytes and every known bit
// of them and of the flags, each marked set or clear.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;

class TfmIBMPrinter : public TPage {
    Q_OBJECT
public:
    explicit TfmIBMPrinter(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;

    // "Байт состояния 1: 129 = 0x81h"
    static QString GetStatusByteText(int Number, int Value);

private:
    void btnShortStatusClick();
    void btnLongStatusClick();
    void btnClearClick();

    // "1.7 [x] Command reject"
    void AddBitText(int Value, int ByteNumber, const QString& Text, int BitNumber);
    // "[x] Фискализирована"
    void AddBitText2(int Value, int BitNumber, const QString& Text);
    void AddSeparator();
    // The value left-aligned in ten characters, a blank, the caption.
    void AddLine(const QString& Value, const QString& Caption);
    void AddStatusBytes();
    void AddStatusBits();
};
