#pragma once
// "Данные": the documents held in the FN. The list is read document by
// document on a worker over a range the user picks, its progress shown
// through the event bus; a single document is shown as the driver's text,
// printed, or read as TLV data in hex, and hex typed in is sent to the FN.
// The hex can be saved to a file.

// moc cannot read <compare>, which the amount type needs.
#ifndef Q_MOC_RUN
#include "platform/rtl/Currency.h"
#endif
#include "platform/rtl/DateTime.h"
#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// One FN document of the list.
struct TDocumentRec {
    uint32_t DocNumber = 0;
    TDateTime DocDate;
    int DocType = 0;
    int CheckType = 0;
    // Summ1 of receipts and forms (types 3, 4, 31, 41), else 0.
    Currency DocSum;
    int SessionNumber = 0;
    QString DocFS;
    bool HasOFDTicket = false;
};

// "чек возвр. прихода", "откр. смены №5", "неизв.", ...
QString FNDocumentTypeToStr(const TDocumentRec& Rec);
// The list's row of a document: number, date, type, sum ("-" for other
// types than receipts and forms), fiscal sign.
QStringList DocumentRowTexts(const TDocumentRec& Rec);

// On the worker: the document of that number into Rec; a failing search
// raises the silent EAbort.
void ReadDocument(TDriver& D, uint32_t Number, TDocumentRec& Rec);
// On the worker: the documents First to Last, in order, each read under the
// driver's session lock and its number posted on the bus channel
// "ReadEvent", until stopped; a failing one ends the reading.
void ThreadReadingDocumentsProc(TWorkerRun& Run, std::vector<TDocumentRec>& Documents, int First, int Last);

class TfmFNData : public TPage {
    Q_OBJECT
public:
    explicit TfmFNData(QWidget* AOwner = nullptr);
    ~TfmFNData() override;

    TWorkerJob& Job() { return FJob; }
    bool InReadingState() const { return FInReadingState; }
    // The documents of the last reading; read only while none runs.
    const std::vector<TDocumentRec>& Documents() const { return *FDocuments; }

    QLineEdit* edtDocumentNumber;
    QCheckBox* chbShowTagNumber;
    QPlainTextEdit* Memo;
    QLabel* lblDocuments;
    QTreeWidget* lvDocuments;
    QPushButton* btnFNSendTLV;
    QPushButton* btnFNSendTLVOperation;
    QPushButton* btnFNRequestFiscalDocumentTLV;
    QPushButton* btnFNReadFiscalDocumentTLV;
    QPushButton* btnReadDocument;
    QPushButton* btnPrintDocument;
    QPushButton* btnReadLastDocument;
    QPushButton* btnPrintLastDocument;
    QPushButton* btnUpdateList;
    QPushButton* btnSaveToFile;

private:
    void btnFNSendTLVClick();
    void btnFNSendTLVOperationClick();
    void btnFNRequestFiscalDocumentTLVClick();
    void btnFNReadFiscalDocumentTLVClick();
    void btnReadDocumentClick();
    void btnPrintDocumentClick();
    void btnReadLastDocumentClick();
    void btnPrintLastDocumentClick();
    void btnUpdateListClick();
    void btnSaveToFileClick();
    void lvDocumentsSelectItem();

    void SendTLV(int (TDriver::*Send)());
    void ReadTLVDoc();
    void PrintDocument();
    void StartReading();
    void FinishReadingDocumentsProc();
    void SelectFirstDocument();
    void OnReadEvent(const QString& Text);
    void UpdateReadingState(const QString& Text);
    void UpdateDocumentsView();

    bool FInReadingState = false;
    // A fresh list for each reading; the worker fills it, the GUI thread
    // reads it after the completion.
    std::shared_ptr<std::vector<TDocumentRec>> FDocuments;
    int FFirstDocumentNumber = 0;
    int FLastDocumentNumber = 0;
    // Last: stopped and joined before the fields above go.
    TWorkerJob FJob;
};
