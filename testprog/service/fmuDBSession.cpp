/*
 * Walks the documents of one shift, either printing each of them or listing the receipts in the
 * memo. StartQuery passes the inputs to the driver and opens the query; the walk then fetches a
 * document, handles it and pumps the GUI loop until a call fails or the loop reports a stop.
 * EndWalk follows the loop, and a message appears when no document came through.
 */
#include "testprog/service/fmuDBSession.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int NoMoreDocuments = -41;
constexpr int TapeFeedLines = 2;

// The walk's end: the query is closed only when it ran out.
void EndWalk(TDriver& Driver, int ResultCode)
{
    // Running out of documents is the normal end of a walk, so its code is cleared. A walk that
    // was stopped has code 0 and needs nothing, and other failure codes are left with the driver.
    if (ResultCode == NoMoreDocuments)
        Driver.ClearResult();
}

void NoDocuments()
{
    vcl::Dialogs().Information(GetRes("Нет найденных документов"));
}

} // namespace

TfmDBSession::TfmDBSession(QWidget* AOwner) : TPage(AOwner), Inputs(this)
{
    setWindowTitle(N_("Контрольная лента"));

    auto* form = new QFormLayout;
    Inputs.AddTo(form);
    edtSessionNumber = vcl::NewEdit(this, "edtSessionNumber", {.Text = QStringLiteral("1")});
    vcl::AddRow(form, N_("Номер смены:"), edtSessionNumber);
    Memo = vcl::NewMemo(this, "Memo", {.ReadOnly = true, .NeverStored = true});

    vcl::TButtonColumn buttons(this);
    btnDBPrintKL = buttons.Add("btnDBPrintKL", N_("Распечатать контрольную ленту"), &TfmDBSession::btnDBPrintKLClick);
    btn1 = buttons.Add("btn1", N_("Суммы чеков за смену"), &TfmDBSession::btn1Click);
    btnStopPrintKL = buttons.Add("btnStopPrintKL", N_("Прервать"), &TfmDBSession::btnStopPrintKLClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(Memo, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

bool TfmDBSession::StartQuery(TGuiLoop& Loop)
{
    btnStopPrintKL->setEnabled(true);
    // Converted before the driver is touched, so text that is no integer raises its error with no
    // property changed and no query opened.
    const int session = StrToInt(edtSessionNumber->text());
    TDriver& d = Loop.Driver();
    d.setSessionNumber(session);
    Inputs.Apply(d);
    return d.DBQueryDocumentsInSession() == 0;
}

void TfmDBSession::btnDBPrintKLClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStopFlag);
    if (!StartQuery(loop))
        return;
    // From here the page may be freed during a pump: only the loop and its
    // driver are used.
    TDriver& d = loop.Driver();
    int count = 0;
    int code = 0;
    // Pump stands first in the condition, so it runs after a failed call as well. Three documents
    // followed by -41 give three feeds, a count of 3 and one FinishDocument after the loop.
    do {
        code = d.DBPrintNextDocument();
        if (code == 0) {
            d.setStringQuantity(TapeFeedLines);
            d.FeedDocument();
            ++count;
        }
    } while (!loop.Pump() && code == 0);
    EndWalk(d, code);
    if (count > 0)
        d.FinishDocument();
    else
        NoDocuments();
}

void TfmDBSession::btn1Click()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStopFlag);
    // A pump can free the page and the memo with it. The QPointer then turns null and is tested
    // before each use, while the count and the code are locals that outlive the page.
    QPointer<QPlainTextEdit> memo = Memo;
    memo->clear();
    if (!StartQuery(loop))
        return;
    TDriver& d = loop.Driver();
    int count = 0;
    int code = 0;
    do {
        code = d.DBGetNextDocument();
        if (code == 0) {
            const int type = d.DBDocType();
            // Documents of other types are counted but not listed: types 1, 7 and 3 give two
            // entries and a count of 3. A shift holding just other types therefore ends with an
            // empty memo and no message.
            if (type >= 1 && type <= 4 && memo) {
                const TDateTime when(d.Date().Value + d.Time().Value);
                memo->appendPlainText(QStringLiteral("СМЕНА %1/ФД %2").arg(d.SessionNumber()).arg(d.DocumentNumber()));
                memo->appendPlainText(rtl::DateTimeToStr(when) + QStringLiteral("  КАССОВЫЙ ЧЕК/") + DBDocTypeToStr(type));
                memo->appendPlainText(QStringLiteral("ИТОГ =") + rtl::FormatFixed(d.Summ1().ToDouble(), 2));
                memo->appendPlainText(QString());
            }
            ++count;
        }
    } while (!loop.Pump() && code == 0);
    EndWalk(d, code);
    if (count == 0)
        NoDocuments();
}

void TfmDBSession::btnStopPrintKLClick()
{
    // Both walks hand this flag to their TGuiLoop. The click is delivered while the loop pumps
    // events, between two documents, so it never cuts one short.
    FStopFlag = true;
}
