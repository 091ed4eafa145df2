/*
 * Runs the driver's port search from a single button and writes the outcome into a read-out memo.
 * The button handler clears the memo, searches, and then either reports that nothing was found or
 * reads the port and speed the search left in the driver.
 */
#include "testprog/service/fmuFindDevice.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/ComPort.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/fmuReadDump.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>

TfmFindDevice::TfmFindDevice(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Поиск устройства"));
    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnRead", N_("Поиск"), &TfmFindDevice::btnReadClick);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

void TfmFindDevice::btnReadClick()
{
    TPageAction action(this);
    Memo->clear();
    Memo->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { Memo->setUpdatesEnabled(true); });
    TDriver& d = Driver();
    // A nonzero code is answered with a line in the memo instead of going through Check, since
    // finding nothing is an ordinary outcome here.
    if (d.FindDevice() != 0) {
        Memo->appendPlainText(GetRes("Устройство не найдено."));
        return;
    }
    Memo->appendPlainText(GetRes("Устройство найдено."));
    // The driver keeps the speed as a code, so IntToBaudRate turns it into the rate shown.
    Memo->appendPlainText(FormatRes(GetRes("Порт: COM%d, Скорость: %d"),
                                    {QString::number(d.ComNumber()), QString::number(IntToBaudRate(d.BaudRate()))}));
}
