#pragma once
// "ОФД": how the fiscal storage exchanges documents with the fiscal-data
// operator and notifications with the marking server: the exchange status,
// the unconfirmed documents, a document's ticket, the notification
// transfer, and an extended view with the exchange log, the OFD and network
// settings of the tables and the state of the exchange service. Prints a
// document's operator confirmation, prints the memo and saves it.

#include "testprog/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;
class TFNReport;

class TfmFNOFD : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOFD(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QLineEdit* edtDocumentNumber;

    // The status block of FNGetInfoExchangeStatus's outputs.
    static void AddInfoExchangeStatus(TFNReport& Report);

private:
    void btnGetInfoExchangeStatusClick();
    void btnGetUnconfirmedDocCountClick();
    void btnGetOFDTicketClick();
    void btnPrintOperatorConfirmClick();
    void btnGetKMServerExchangeStatusClick();
    void btnGetInfoExchangeStatusExClick();
    void btnPrintClick();
    void btnSaveClick();
};

// "0, Нет ошибок" without the error flag; otherwise the code, ", " and its text.
QString OFDErrorToStr(int Flag, int Code);
