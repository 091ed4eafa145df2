/*
 * Sends the presenter commands to the driver and shows its two paper sensors in the memo. The
 * three receipt buttons share one method and differ only in the output type they pass. The status
 * button alone writes to the memo; the other commands leave its text as it is.
 */
#include "testprog/service/fmuPresenter.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

TfmPresenter::TfmPresenter(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Презентер"));
    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    // The number in each row is handed to the driver unchanged as the output type, so it has to
    // stay with its caption.
    buttons.AddRows<int>({{"btnOutputReceipt", N_("Выдать чек"), 0},
                          {"btnHoldReceipt", N_("Фиксировать чек"), 1},
                          {"btnOutputAndHoldReceipt", N_("Выдать чек с фиксацией"), 2}},
                         [this](int type) { OutputReceipt(type); });
    buttons.Add("btnOpenScreen", N_("Открыть заслонку"), &TfmPresenter::btnOpenScreenClick);
    buttons.Add("btnCloseScreen", N_("Закрыть заслонку"), &TfmPresenter::btnCloseScreenClick);
    buttons.Add("btnGetStatus", N_("Получить состояние"), &TfmPresenter::btnGetStatusClick);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPresenter::OutputReceipt(int ReceiptOutputType)
{
    TPageAction action(this);
    // OutputReceipt takes no argument and works from this property, so the type is set before each
    // call.
    Driver().setReceiptOutputType(ReceiptOutputType);
    Driver().OutputReceipt();
}

void TfmPresenter::btnOpenScreenClick()
{
    TPageAction action(this);
    Driver().OpenScreen();
}

void TfmPresenter::btnCloseScreenClick()
{
    TPageAction action(this);
    Driver().CloseScreen();
}

void TfmPresenter::btnGetStatusClick()
{
    TPageAction action(this);
    Memo->clear();
    // The memo is already cleared, so a failed request leaves it empty instead of showing an old
    // state.
    if (Driver().GetECRStatus() != 0)
        return;
    // Both sensor lines come from the one status request above; no new request is sent between
    // them.
    Memo->appendPlainText(GetRes("Бумага на входе в накопитель") + QLatin1Char(' ') +
                          BoolToYesNo(Driver().PresenterIn()));
    Memo->appendPlainText(GetRes("Бумага на выходе из накопителя") + QLatin1Char(' ') +
                          BoolToYesNo(Driver().PresenterOut()));
}
