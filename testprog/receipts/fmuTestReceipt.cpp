/*
 * Prints a receipt through the driver from one button click: takes the port, cancels a receipt
 * left open, enters the sales with their text lines and closes. The click handler wraps that run,
 * so the port is given up both after success and after an error. The sale and the close go through
 * a retry loop timed by a replaceable clock; the other commands are checked on their first answer.
 */
#include "testprog/receipts/fmuTestReceipt.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>

namespace {

constexpr int MaxCount = 9999;
constexpr int ReceiptOpenMode = 8;
// The register is still printing the previous command.
constexpr int Busy = 80;

// Counts from its own first call, when the static timer starts, so only the difference between two
// readings means anything.
int64_t SteadyMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void UnlockPort()
{
    // The run can fail before there is a driver, and then there is no port to give up.
    if (DriverExists())
        Driver().UnlockPort();
}

} // namespace

TfmTestReceipt::TfmTestReceipt(QWidget* AOwner) : TPage(AOwner), FClock(SteadyMs)
{
    setWindowTitle(N_("Тестовый чек"));

    auto* form = new QFormLayout;
    seSaleCount = vcl::NewSpin(this, "seSaleCount", {.Min = 0, .Max = MaxCount, .Value = 3});
    vcl::AddRow(form, N_("Количество продаж:"), seSaleCount);
    seLineCount = vcl::NewSpin(this, "seLineCount", {.Min = 0, .Max = MaxCount, .Value = 5});
    vcl::AddRow(form, N_("Количество строк:"), seLineCount);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnTestReceipt", N_("Тестовый чек"), &TfmTestReceipt::btnTestReceiptClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

void TfmTestReceipt::btnTestReceiptClick()
{
    // The buttons come back first, then the port is given up, on every way out.
    try {
        // The page action lives inside this call, so it has ended by the time the port is
        // unlocked.
        PrintTestReceipt();
    } catch (...) {
        try {
            UnlockPort();
        } catch (const Exception&) {
            // The run's own error is the one shown.
        }
        throw;
    }
    UnlockPort();
}

// Method runs at least once, with no pause between attempts. The time is checked only before
// another attempt: a busy answer at 29999 ms is asked again, one at 30000 ms is returned as it is,
// and the caller's Check gets the 80.
int TfmTestReceipt::RepeatWhileBusy(const std::function<int()>& Method)
{
    const int64_t started = FClock();
    int result = Method();
    while (result == Busy && FClock() - started < BusyRetryMs)
        result = Method();
    return result;
}

void TfmTestReceipt::PrintTestReceipt()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Check(d.LockPort());
    Check(d.GetECRStatus());
    // The mode is the one GetECRStatus has just fetched, so this test must stay after it.
    if (d.ECRMode() == ReceiptOpenMode)
        Check(d.SysAdminCancelCheck());

    const int sales = seSaleCount->value();
    const int lines = seLineCount->value();
    const QString sale = GetRes("Продажа");
    const QString line = GetRes("строка");
    for (int i = 1; i <= sales; ++i) {
        Check(d.WaitForPrinting());
        d.setPrice(Currency::FromDouble(0.01));
        d.setQuantity(0.001);
        d.setDepartment(1);
        d.setTax1(0);
        d.setTax2(0);
        d.setTax3(0);
        d.setTax4(0);
        // One driver field carries both the sale's name and the text lines below, so it is set
        // again before each command that prints it.
        d.setStringForPrinting(QStringLiteral("%1 № %2").arg(sale).arg(i));
        Check(RepeatWhileBusy([&d] { return d.Sale(); }));
        d.setUseJournalRibbon(false);
        d.setUseReceiptRibbon(true);
        for (int j = 1; j <= lines; ++j) {
            d.setStringForPrinting(QStringLiteral("%1 № %2, %3 %4").arg(sale).arg(i).arg(line).arg(j));
            Check(d.PrintString());
        }
    }
    // Sums and a discount another page left would pay or discount this receipt.
    d.setSumm1(Currency());
    d.setSumm2(Currency());
    d.setSumm3(Currency());
    d.setSumm4(Currency());
    d.setDiscountOnCheck(0);
    d.setStringForPrinting(QString());
    Check(RepeatWhileBusy([&d] { return d.CloseCheck(); }));
}
