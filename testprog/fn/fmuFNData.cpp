/*
 * Shows the documents of the fiscal storage and exchanges TLV data with it. For the list, the
 * button handler asks the driver for the last number, lets the user choose a range and starts a
 * worker, which fills a shared vector and posts its progress. On completion the GUI thread builds
 * the rows and selects the first one, which in turn reads that document's text. The
 * single-document actions meet in the number edit and the memo: the number is taken from the one
 * and the text or hex is put into the other. Driver properties must be set before the call that
 * uses them and read right after it.
 */
#include "testprog/fn/fmuFNData.h"

#include "platform/com/Apartment.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/EventBus.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/FNDocFile.h"
#include "testprog/fn/fmuSelectFNDocumentRange.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The worker posts on this channel and the page subscribes to it, so both must use the same name.
const QString ReadEvent = QStringLiteral("ReadEvent");
// "№", "Дата", "Тип", "Сумма"; "ФП" takes the rest.
constexpr int ColumnWidths[] = {45, 115, 130, 70};

// Decides in three places whether a document has an amount: when it is read, when its type is put
// into words and when its row is built. A type added here gets a sum and a direction such as "
// прихода" together.
bool HasSum(int DocType)
{
    return DocType == 3 || DocType == 4 || DocType == 31 || DocType == 41;
}

// The driver's document text as the memo shows it.
QString MemoText(QString Text)
{
    return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Day, month and time parts are padded with zeros to two digits, so 5 March 2024, 9:07 becomes
// "05.03.2024 09:07:00".
QString DocDateToStr(TDateTime Value)
{
    const TDateTimeParts t = DecodeDateTime(Value);
    return QString::asprintf("%02d.%02d.%04d %02d:%02d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute, t.Second);
}

} // namespace

// The text is put together from a type, a direction for documents with a sum, and a shift number.
// DocType 31 with CheckType 3 gives "чек корр. расхода". A CheckType outside 1 to 4 adds nothing,
// and an unknown DocType still gives a text.
QString FNDocumentTypeToStr(const TDocumentRec& Rec)
{
    QString text;
    switch (Rec.DocType) {
    case 1: text = GetRes("регистрация ФН"); break;
    case 2: text = GetRes("откр. смены"); break;
    case 3: text = GetRes("чек"); break;
    case 4: text = GetRes("БСО"); break;
    case 5: text = GetRes("закр. смены"); break;
    case 6: text = GetRes("закр. фн"); break;
    case 7: text = GetRes("подтв. оператора"); break;
    case 11: text = GetRes("изм. парам. регистрации"); break;
    case 21: text = GetRes("отч. о тек. сост. расч."); break;
    case 31: text = GetRes("чек корр."); break;
    case 41: text = GetRes("БСО корр."); break;
    default: text = GetRes("неизв."); break;
    }
    if (HasSum(Rec.DocType)) {
        switch (Rec.CheckType) {
        case 1: text += GetRes(" прихода"); break;
        case 2: text += GetRes(" возвр. прихода"); break;
        case 3: text += GetRes(" расхода"); break;
        case 4: text += GetRes(" возвр. расхода"); break;
        default: break;
        }
    }
    // Only the opening and the closing of a shift show the shift number, though ReadDocument
    // stores it for the other types too.
    if (Rec.DocType == 2 || Rec.DocType == 5)
        text += QStringLiteral(" №") + QString::number(Rec.SessionNumber);
    return text;
}

// The order of the texts must follow the header labels set in the constructor, because the row is
// created from this list column by column.
QStringList DocumentRowTexts(const TDocumentRec& Rec)
{
    return {QString::number(Rec.DocNumber), DocDateToStr(Rec.DocDate), FNDocumentTypeToStr(Rec),
            HasSum(Rec.DocType) ? rtl::FormatFixed(Rec.DocSum.ToDouble(), 2) : QStringLiteral("-"), Rec.DocFS};
}

// The driver returns a document through its properties, so the search and the reads after it must
// stay together in one hold of the driver. Check comes before the first assignment, so a failed
// search leaves Rec as it was.
void ReadDocument(TDriver& D, uint32_t Number, TDocumentRec& Rec)
{
    D.setDocumentNumber(static_cast<int>(Number));
    TDriver::Check(D.FNFindDocument());
    Rec.DocNumber = Number;
    // Date and time arrive as two values. The day count is the whole part and the time of day the
    // fraction, so 45000 and 0.5 add up to noon of day 45000.
    Rec.DocDate = TDateTime(D.Date().Value + D.Time().Value);
    Rec.DocType = D.DocumentType();
    Rec.CheckType = D.OperationType();
    // For a type without an amount Summ1 is not looked at, and the record gets zero instead of
    // whatever the property holds.
    Rec.DocSum = HasSum(Rec.DocType) ? D.Summ1() : Currency();
    Rec.SessionNumber = D.SessionNumber();
    Rec.DocFS = D.FiscalSignAsString();
    Rec.HasOFDTicket = D.OFDTicketReceived();
}

// The driver is taken anew for each document, not for the whole range, so other users of it can
// get in between two documents. The stop request is looked at before each document, so one already
// begun is finished first. With First above Last nothing is read.
void ThreadReadingDocumentsProc(TWorkerRun& Run, std::vector<TDocumentRec>& Documents, int First, int Last)
{
    // Declared before the loop so that COM stays set up on this thread for as long as the driver
    // calls go on.
    const com::ApartmentGuard apartment;
    // Wide, so that a last number of INT_MAX ends the loop.
    for (int64_t number = First; number <= Last && !Run.Stopped(); ++number) {
        TDocumentRec rec;
        // The record is filled through a reference and appended only after Sequence returns, so a
        // document whose reading throws does not enter the list half filled.
        Run.Sequence([&rec, number](TDriver& d) { ReadDocument(d, static_cast<uint32_t>(number), rec); });
        Documents.push_back(rec);
        // Posted after the append, so the number shown belongs to a document already in the
        // vector.
        vcl::EventBus::Instance().post(ReadEvent, QString::number(number));
    }
}

// FDocuments starts as an empty vector, not a null pointer, because Documents() dereferences it
// even before the first reading.
TfmFNData::TfmFNData(QWidget* AOwner)
    : TPage(AOwner), FDocuments(std::make_shared<std::vector<TDocumentRec>>()), FJob(this)
{
    setWindowTitle(N_("Данные"));

    edtDocumentNumber = vcl::NewEdit(this, "edtDocumentNumber", {.Text = "0", .Allowed = vcl::Digits});
    chbShowTagNumber = vcl::NewCheck(this, "chbShowTagNumber", N_("Показ. номера тегов"), {.Checked = true});
    auto* fields = new QFormLayout;
    vcl::AddRow(fields, N_("№Док."), {edtDocumentNumber, chbShowTagNumber}, "lblDocumentNumber");
    Memo = vcl::NewMemo(this, "Memo");
    QLabel* lblMemo = vcl::NewLabel(this, "lblMemo", N_("Данные TLV (HEX):"), Memo);

    lblDocuments = vcl::NewLabel(this, "lblDocuments", N_("Документы ФН:"));
    lvDocuments = new QTreeWidget(this);
    lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
    lvDocuments->setHeaderLabels({N_("№"), N_("Дата"), N_("Тип"), N_("Сумма"), N_("ФП")});
    lvDocuments->setRootIsDecorated(false);
    lvDocuments->setItemsExpandable(false);
    lvDocuments->setUniformRowHeights(true);
    lvDocuments->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDocuments->header()->setStretchLastSection(true);
    // The bound must match the number of entries in ColumnWidths. The fifth column has no width of
    // its own, since the last section stretches.
    for (int i = 0; i < 4; ++i)
        lvDocuments->setColumnWidth(i, ColumnWidths[i]);
    lblDocuments->setBuddy(lvDocuments);

    vcl::TButtonColumn buttons(this);
    btnFNSendTLV = buttons.Add("btnFNSendTLV", N_("Передать данные TLV"), &TfmFNData::btnFNSendTLVClick);
    btnFNSendTLVOperation = buttons.Add("btnFNSendTLVOperation", N_("ПередатьTLV прив. к операции"),
                                        &TfmFNData::btnFNSendTLVOperationClick);
    btnFNRequestFiscalDocumentTLV = buttons.Add("btnFNRequestFiscalDocumentTLV", N_("Запросить фиск. документ в TLV "),
                                                &TfmFNData::btnFNRequestFiscalDocumentTLVClick);
    btnFNReadFiscalDocumentTLV = buttons.Add("btnFNReadFiscalDocumentTLV", N_("Прочитать весь фиск. док. в TLV"),
                                             &TfmFNData::btnFNReadFiscalDocumentTLVClick);
    btnReadDocument = buttons.Add("btnReadDocument", N_("Прочитать фиск. документ"), &TfmFNData::btnReadDocumentClick);
    btnPrintDocument =
        buttons.Add("btnPrintDocument", N_("Прочитать и распечатать ФД"), &TfmFNData::btnPrintDocumentClick);
    btnReadLastDocument =
        buttons.Add("btnReadLastDocument", N_("Прочитать последний документ"), &TfmFNData::btnReadLastDocumentClick);
    btnPrintLastDocument = buttons.Add("btnPrintLastDocument", N_("Распечатать последний документ"),
                                       &TfmFNData::btnPrintLastDocumentClick);
    btnSaveToFile = buttons.Add("btnSaveToFile", N_("Сохранить в файл..."), &TfmFNData::btnSaveToFileClick);
    btnUpdateList = buttons.Add("btnUpdateList", N_("Обновить список"), &TfmFNData::btnUpdateListClick);

    // The memo above the list, the buttons beside both.
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(lblMemo);
    left->addWidget(Memo, 1);
    left->addWidget(lblDocuments);
    left->addWidget(lvDocuments, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());

    // From here on a change of selection starts a driver read, so code that refills the list has
    // to block the signal.
    vcl::Connect(lvDocuments, &QTreeWidget::itemSelectionChanged, this, &TfmFNData::lvDocumentsSelectItem);
    // Completion leaves the reading state and fills the list, but selects nothing yet.
    FJob.OnFinished = [this] { FinishReadingDocumentsProc(); };
    // Last, with the buttons back: the row's text is an action of its own.
    FJob.OnReport = [this] { SelectFirstDocument(); };
    vcl::EventBus::Instance().subscribe(ReadEvent, this, [this](const QString& Text) { OnReadEvent(Text); });
}

// The subscription goes first, so that a number posted by a worker still running does not reach a
// page that is being destroyed.
TfmFNData::~TfmFNData()
{
    vcl::EventBus::Instance().unsubscribe(this);
    // The job, freed next, joins the reading; its late completion is dropped.
    FJob.Stop();
}

// Both send buttons come here and differ only in the driver method they pass, so the parsing and
// the check of the result are shared.
void TfmFNData::SendTLV(int (TDriver::*Send)())
{
    TPageAction action(this);
    // Hex that does not parse whole is refused before anything is sent.
    const QByteArray data = StringUtils::StrictHexToStr(Memo->toPlainText());
    TDriver& d = Driver();
    // The driver takes the bytes as a string, so they are passed as ANSI characters. Reading a
    // document goes the opposite way, through QStringToAnsi.
    d.setTLVData(rtl::AnsiToQString(data));
    Check((d.*Send)());
}

void TfmFNData::btnFNSendTLVClick()
{
    SendTLV(&TDriver::FNSendTLV);
}

void TfmFNData::btnFNSendTLVOperationClick()
{
    SendTLV(&TDriver::FNSendTLVOperation);
}

// Shows only the type and the length that the driver reports for the document. Its contents are
// not fetched here.
void TfmFNData::btnFNRequestFiscalDocumentTLVClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    Check(d.FNRequestFiscalDocumentTLV());
    Memo->appendPlainText(QStringLiteral("%1: %2").arg(GetRes("Тип документа")).arg(d.DocumentType()));
    Memo->appendPlainText(QStringLiteral("%1: %2").arg(GetRes("Длина док-та")).arg(d.DataLength()));
}

void TfmFNData::btnFNReadFiscalDocumentTLVClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    QString text;
    for (;;) {
        // One call delivers one block. Any non-zero code other than 8 goes to Check and ends the
        // action, while the blocks received so far stay in the memo.
        const int code = d.FNReadFiscalDocumentTLV();
        // No more blocks: the document is whole.
        if (code == 8)
            break;
        Check(code);
        const QString block = d.TLVData();
        // A successful call without data also ends the loop, which otherwise might never finish.
        if (block.isEmpty())
            break;
        // The space keeps the last byte of one block apart from the first byte of the next.
        text += StringUtils::StrToHex(rtl::QStringToAnsi(block)) + QLatin1Char(' ');
        Memo->setPlainText(text);
    }
}

// Callers hold the page action and have the wanted number in the edit already. The memo is cleared
// first, so it stays empty when the number does not parse or the read fails.
void TfmFNData::ReadTLVDoc()
{
    Memo->clear();
    TDriver& d = Driver();
    // The fiscalization page sets this property to 1 for its own query, so it is set again before
    // each read here.
    d.setRequestDocumentType(0);
    d.setShowTagNumber(chbShowTagNumber->isChecked());
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    // A failed read has no text of its own: the previous one's is not shown.
    if (d.FNGetDocumentAsString() == 0)
        Memo->setPlainText(MemoText(d.StringForPrinting()));
}

void TfmFNData::btnReadDocumentClick()
{
    TPageAction action(this);
    ReadTLVDoc();
}

// Takes its document number, request type and tag display from driver properties, which the caller
// must set beforehand. The memo changes only on success, so callers clear it first.
void TfmFNData::PrintDocument()
{
    TDriver& d = Driver();
    if (d.FNPrintDocument() == 0)
        Memo->setPlainText(MemoText(d.StringForPrinting()));
}

void TfmFNData::btnPrintDocumentClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setRequestDocumentType(0);
    d.setShowTagNumber(chbShowTagNumber->isChecked());
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    PrintDocument();
}

void TfmFNData::btnReadLastDocumentClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Check(d.FNGetStatus());
    d.setRequestDocumentType(0);
    d.setShowTagNumber(chbShowTagNumber->isChecked());
    // The edit hands the number over, because ReadTLVDoc takes it from there.
    edtDocumentNumber->setText(QString::number(static_cast<uint32_t>(d.DocumentNumber())));
    ReadTLVDoc();
}

void TfmFNData::btnPrintLastDocumentClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    Check(d.FNGetStatus());
    d.setRequestDocumentType(0);
    d.setShowTagNumber(chbShowTagNumber->isChecked());
    // DocumentNumber holds the last document's number.
    PrintDocument();
}

// One button both starts and stops. While a reading runs it only asks the job to stop, and the
// list is filled later by the completion handler.
void TfmFNData::btnUpdateListClick()
{
    if (FInReadingState) {
        FJob.Stop();
        return;
    }
    {
        TPageAction action(this);
        TDriver& d = Driver();
        Check(d.FNGetStatus());
        // The newest document is the upper bound offered to the user. It is asked for again each
        // time, as documents may have been added since.
        FLastDocumentNumber = d.DocumentNumber();
    }
    // The dialog waits for the user with neither the buttons nor the driver
    // held.
    if (!QuerySelectFNDocumentRange(FFirstDocumentNumber, FLastDocumentNumber))
        return;
    StartReading();
}

void TfmFNData::StartReading()
{
    lvDocuments->clear();
    // A new vector is made instead of clearing the old one, because an earlier job's function may
    // still share the old one.
    FDocuments = std::make_shared<std::vector<TDocumentRec>>();
    TPageAction action(this);
    // Set before the job starts, since the label shows progress only while this flag is set.
    FInReadingState = true;
    UpdateReadingState(QString());
    // The vector pointer and the bounds are captured by value, so the worker does not touch the
    // page's fields.
    FJob.OnExecute = [documents = FDocuments, first = FFirstDocumentNumber,
                      last = FLastDocumentNumber](TWorkerRun& Run) {
        ThreadReadingDocumentsProc(Run, *documents, first, last);
    };
    try {
        FJob.Start(&action);
    } catch (...) {
        // If the job cannot start, no completion will reset the state, so it is undone here before
        // the error goes on.
        FInReadingState = false;
        UpdateReadingState(QString());
        throw;
    }
    // The list button stops the reading.
    btnUpdateList->setEnabled(true);
}

// The flag must fall first, because UpdateReadingState chooses the captions by it.
void TfmFNData::FinishReadingDocumentsProc()
{
    FInReadingState = false;
    UpdateReadingState(QString());
    UpdateDocumentsView();
}

// Making the row current also selects it, and that signal runs lvDocumentsSelectItem, which reads
// the document. An empty list starts no read.
void TfmFNData::SelectFirstDocument()
{
    if (lvDocuments->topLevelItemCount() > 0)
        lvDocuments->setCurrentItem(lvDocuments->topLevelItem(0));
}

void TfmFNData::OnReadEvent(const QString& Text)
{
    UpdateReadingState(Text);
}

// With number 37 and last number 120 the label reads "Чтение 37/120". A number that arrives after
// the end is ignored, because the flag is already down.
void TfmFNData::UpdateReadingState(const QString& Text)
{
    if (FInReadingState) {
        btnUpdateList->setText(GetRes("Прервать"));
        lblDocuments->setText(GetRes("Чтение ") + Text + QLatin1Char('/') + QString::number(FLastDocumentNumber));
    } else {
        btnUpdateList->setText(GetRes("Обновить список"));
        lblDocuments->setText(GetRes("Документы ФН:"));
    }
}

void TfmFNData::UpdateDocumentsView()
{
    // Without the blocker, clearing and filling the list could report selection changes and start
    // a driver read in the middle of the rebuild.
    const QSignalBlocker blocker(lvDocuments);
    lvDocuments->setUpdatesEnabled(false);
    lvDocuments->clear();
    QList<QTreeWidgetItem*> rows;
    for (const TDocumentRec& rec : *FDocuments) {
        auto* row = new QTreeWidgetItem(DocumentRowTexts(rec));
        // The number is kept as data, so the selection handler need not parse the displayed text.
        row->setData(0, Qt::UserRole, static_cast<uint>(rec.DocNumber));
        rows.append(row);
    }
    lvDocuments->addTopLevelItems(rows);
    // The columns keep their widths unless this font needs more.
    for (int i = 0; i < 4; ++i) {
        // For the date column of 115, contents that need 130 give 130, and contents that need 90
        // leave 115.
        lvDocuments->resizeColumnToContents(i);
        lvDocuments->setColumnWidth(i, std::max(ColumnWidths[i], lvDocuments->columnWidth(i)));
    }
    lvDocuments->setUpdatesEnabled(true);
}

void TfmFNData::lvDocumentsSelectItem()
{
    // The selection is empty when the list is cleared for a new reading. The edit and the memo
    // then keep what they have.
    const QList<QTreeWidgetItem*> selected = lvDocuments->selectedItems();
    if (selected.isEmpty())
        return;
    edtDocumentNumber->setText(QString::number(selected.first()->data(0, Qt::UserRole).toUInt()));
    TPageAction action(this);
    ReadTLVDoc();
}

void TfmFNData::btnSaveToFileClick()
{
    SaveFNDocFile(edtDocumentNumber->text(), Memo->toPlainText());
}
