#pragma once
// The page "Lindrex": payments through the driver's payment-service
// methods, the payment link shown as a QR code, and that code printed on
// the register with the amount below it. The page owns a payment-service
// client for its lifetime and sends nothing through it.

#include "testprog/frame/untPages.h"

#include <QString>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class TDriver;
class TLindrexClient;
class TQrPaintBox;

class TfmLindrex : public TPage {
    Q_OBJECT
public:
    explicit TfmLindrex(QWidget* AOwner = nullptr);
    ~TfmLindrex() override;

    void UpdatePage() override;
    void UpdateObject() override;

    // The status's text; "Неизвестный" for a code outside 1..9.
    static QString StatusText(int Status);
    // (Width - length) div 2 blanks before Text; a longer text unchanged.
    static QString GetCenterAlignedString(const QString& Text, int Width);
    // Characters a line of font 1; 40 when the driver cannot tell.
    static int GetPrintWidth(TDriver& Driver);

    // The text last drawn; empty until the first drawing.
    const QString& QRCode() const { return FQRCode; }
    const TLindrexClient* Client() const { return FClient.get(); }

    TQrPaintBox* pbQr;
    QLineEdit* edtSum;
    QLineEdit* edtServerPaymentID;
    QLineEdit* edtClientPaymentID;
    QLineEdit* edtCashRegisterCode;
    QPlainTextEdit* memResult;

private:
    void btnCreatePayDataClick();
    void btnCreatePayDataByCodeClick();
    void btnGetPayStatusClick();
    void btnCancelClick();
    void btnRefundClick();
    void btnCreateCashRegisterCodeClick();
    void btnShowCashRegisterCodeClick();
    void btnPrintQrClick();

    void Log(const QString& Text);
    void LogStatus(TDriver& Driver);
    void LogResponse(TDriver& Driver);
    void ClearPaymentIDs();
    void ShowPaymentIDs(TDriver& Driver);
    void DrawQr(const QString& Text);
    void PrintQr(TDriver& Driver);
    // A print step's result, then the wait for the printing, both checked.
    static void CheckPrinted(TDriver& Driver, int ResultCode);

    std::unique_ptr<TLindrexClient> FClient;
    QString FQRCode;
};
