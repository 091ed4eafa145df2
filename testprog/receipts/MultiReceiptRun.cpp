/*
 * Prints test receipts until the day count is reached or the run is stopped. Execute prepares the
 * device through Locked, then each Day opens, fills, pays and closes its receipts. Choose supplies
 * many of the field values by drawing, cycling or keeping the configured one. Driver calls run
 * inside FRun.Sequence. The day counter in FShared decides when the work is done, while
 * FCurrentDocumentNumber is counted locally to predict the document that the status lookup must
 * find.
 */
#include "testprog/receipts/MultiReceiptRun.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/WorkerJob.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int ReceiptOpenMode = 8;
constexpr int MaxRandomReceipts = 100;
constexpr int MaxRandomItems = 20;
constexpr int MaxNameLength = 128;
constexpr int BarCodeLimit = 1234567890;

using TSummSetter = void (TDriver::*)(Currency);
constexpr std::array<TSummSetter, 20> SummSetters = {
    &TDriver::setSumm1,  &TDriver::setSumm2,  &TDriver::setSumm3,  &TDriver::setSumm4,  &TDriver::setSumm5,
    &TDriver::setSumm6,  &TDriver::setSumm7,  &TDriver::setSumm8,  &TDriver::setSumm9,  &TDriver::setSumm10,
    &TDriver::setSumm11, &TDriver::setSumm12, &TDriver::setSumm13, &TDriver::setSumm14, &TDriver::setSumm15,
    &TDriver::setSumm16, &TDriver::setSumm17, &TDriver::setSumm18, &TDriver::setSumm19, &TDriver::setSumm20,
};
constexpr std::array<TSummSetter, 10> TaxValueSetters = {
    &TDriver::setTaxValue1, &TDriver::setTaxValue2, &TDriver::setTaxValue3, &TDriver::setTaxValue4,
    &TDriver::setTaxValue5, &TDriver::setTaxValue6, &TDriver::setTaxValue7, &TDriver::setTaxValue8,
    &TDriver::setTaxValue9, &TDriver::setTaxValue10,
};

} // namespace

// N counts from 1 and M must be at least 1: with M = 3, N = 1, 2, 3, 4 gives 1, 2, 3, 1.
int GetCycleValue(int N, int M)
{
    return ((N - 1) % M) + 1;
}

int CheckTypeToOldType(int CheckType)
{
    switch (CheckType) {
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// N = 3 sets bit 2 and gives 4; N must be 1 to 8 to fit the byte.
uint8_t SetSNO(int N)
{
    uint8_t value = 0;
    SetBit(value, N - 1);
    return value;
}

TMultiReceiptRun::TMultiReceiptRun(TWorkerRun& Run, TMultiReceiptShared& Shared, const TTestReceiptParams& Params,
                                   uint32_t Seed)
    : FRun(Run), FShared(Shared), FParams(Params), FRandom(Seed)
{
}

// Calls Method at least once and repeats it without a pause while it returns Busy. Any other code,
// an error included, comes back at once. A stop during the wait hands back Busy itself, which the
// callers then pass to Check.
template <class F>
int TMultiReceiptRun::WhileBusy(int Busy, F&& Method) const
{
    int result = Method();
    while (result == Busy && !FRun.Stopped())
        result = Method();
    return result;
}

void TMultiReceiptRun::StopTest() const
{
    if (FRun.Stopped())
        Abort();
}

// Both ends are included. All draws share one seeded generator, so adding or reordering a draw
// changes the values that follow.
int TMultiReceiptRun::Random(int Low, int High)
{
    return std::uniform_int_distribution<int>(Low, High)(FRandom);
}

double TMultiReceiptRun::Random01()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom);
}

// Low and High matter only for a draw, Bound only for a cycle. Item passes the configured value as
// both Exact and Bound, so tax 4 in cycle mode runs through 1 to 4.
int TMultiReceiptRun::Choose(int ApplyType, int Exact, int Low, int High, int N, int Bound)
{
    switch (ApplyType) {
    case atRandom:
        return Random(Low, High);
    case atCycle:
        return GetCycleValue(N, Bound);
    default:
        return Exact;
    }
}

void TMultiReceiptRun::Execute()
{
    Locked();
    for (;;) {
        StopTest();
        // Without CloseDay there is one day. With CloseDay and UnlimitedDayCount the count is not
        // looked at, and only a stop or an error ends the loop. The test stands before Day, so a
        // count of 0 prints nothing.
        if (!(FParams.CloseDay && FParams.UnlimitedDayCount)) {
            const int days = FParams.CloseDay ? FParams.DayCount : 1;
            if (FShared.State().DayCount >= days)
                break;
        }
        Day();
        FShared.AddDay();
    }
}

void TMultiReceiptRun::Locked()
{
    FRun.Sequence([](TDriver& d) { TDriver::Check(d.LockPort()); });
    FRun.Sequence([](TDriver& d) {
        TDriver::Check(d.GetECRStatus());
        // A receipt still open, say from a run stopped between items, is cancelled before a new
        // one is opened.
        if (d.ECRMode() == ReceiptOpenMode)
            TDriver::Check(d.SysAdminCancelCheck());
    });
    FRun.Sequence([](TDriver& d) { TDriver::Check(d.WaitForPrinting()); });
    if (FShared.GetExchangeStatus)
        FCurrentDocumentNumber = FRun.Sequence([](TDriver& d) {
            TDriver::Check(d.FNGetStatus());
            return d.DocumentNumber();
        });
}

void TMultiReceiptRun::Day()
{
    StopTest();
    const int receipts = FParams.RandomReceiptCount ? Random(1, MaxRandomReceipts) : FParams.ReceiptCount;
    for (int n = 1; n <= receipts; ++n) {
        // Type 4 is never drawn.
        const int type = Choose(FParams.ReceiptTypeApplyType, FParams.ReceiptType, 1, 3, n, FParams.ReceiptType);
        Receipt(n, type);
        FShared.AddReceipt();
        FRun.Notify();
    }
    if (FParams.CloseDay) {
        FRun.Sequence([this](TDriver& d) {
            TDriver::Check(WhileBusy(BusyPrinting, [&d] { return d.PrintReportWithCleaning(); }));
        });
        // The closing report is counted as a document too: from 120, three receipts are 121 to
        // 123, the report 124 and the next receipt 125.
        ++FCurrentDocumentNumber;
    }
    FRun.Sequence([](TDriver& d) { TDriver::Check(d.WaitForPrinting()); });
}

void TMultiReceiptRun::Receipt(int N, int T)
{
    FRun.Sequence([T](TDriver& d) {
        // OpenCheck gets the converted type, while Item sets the unconverted one for FNOperation.
        d.setCheckType(CheckTypeToOldType(T));
        TDriver::Check(d.OpenCheck());
    });
    const int items = FParams.RandomOperationCount ? Random(1, MaxRandomItems) : FParams.OperationCount;
    for (int i = 1; i <= items; ++i) {
        StopTest();
        FRun.Sequence([&](TDriver& d) { Item(i, N, T, d); });
    }
    FRun.Sequence([&](TDriver& d) { PayAndClose(N, d); });
    if (FShared.GetExchangeStatus) {
        const int document = ++FCurrentDocumentNumber;
        FRun.Sequence([document](TDriver& d) {
            d.setDocumentNumber(document);
            TDriver::Check(d.FNFindDocument());
            TDriver::Check(d.FNGetInfoExchangeStatus());
        });
    }
    FRun.Sequence([](TDriver& d) { TDriver::Check(d.WaitForPrinting()); });
}

void TMultiReceiptRun::Item(int I, int N, int T, TDriver& D)
{
    if (FParams.DepartmentApplyType == atCycle && FParams.Department < 1)
        throw Exception(FShared.DepartmentZeroText.toStdString());
    // A random price runs from 1 up to 1001, rounded to four decimals: a draw of 0.12345678
    // becomes 124.4568.
    const Currency price =
        FParams.RandomPrice ? Currency::FromDouble(std::round((Random01() * 1000 + 1) * 10000) / 10000) : FParams.Price;
    const double quantity = FParams.RandomQuantity ? Random01() * 10 + 1 : FParams.Quantity;
    D.setPrice(price);
    D.setQuantity(quantity);
    // A cycle steps with the receipt number N, so all items of one receipt get the same value,
    // while a draw is made for each item.
    D.setDepartment(Choose(FParams.DepartmentApplyType, FParams.Department, 0, 15, N, FParams.Department));
    D.setTax1(Choose(FParams.TaxApplyType, FParams.Tax, 1, 6, N, FParams.Tax));
    D.setPaymentTypeSign(Choose(FParams.ItemTypeApplyType, FParams.ItemType, 1, 7, N, FParams.ItemType));
    const QVector<int>& codes = FShared.ItemSignCodes;
    int sign = FParams.ItemSign;
    if (FParams.ItemSignApplyType == atRandom && !codes.isEmpty())
        sign = codes[Random(0, int(codes.size()) - 1)];
    else if (FParams.ItemSignApplyType == atCycle && !codes.isEmpty()) {
        // ItemSignIndex 2 cycles through the first three codes, so receipt 4 takes the first
        // again. The limits cover a shorter list and an index of -1.
        const int bound = std::min<int>(FShared.ItemSignIndex + 1, int(codes.size()));
        sign = codes[GetCycleValue(N, std::max(bound, 1)) - 1];
    }
    D.setPaymentItemSign(sign);
    D.setTax2(0);
    D.setTax3(0);
    D.setTax4(0);
    D.setSumm1(Currency());
    D.setSumm2(Currency());
    D.setBarCode(QString::number(Random(0, BarCodeLimit - 1)));
    D.setSumm1Enabled(false);
    D.setTaxValueEnabled(false);
    D.setCheckType(T);
    const QString name =
        FParams.PositionAddNumber ? QString::number(I) + QLatin1Char(' ') + FParams.PositionName : FParams.PositionName;
    D.setStringForPrinting(name.left(MaxNameLength));
    TDriver::Check(WhileBusy(BusyPrinting, [&D] { return D.FNOperation(); }));
}

void TMultiReceiptRun::PayAndClose(int N, TDriver& D)
{
    D.setStringForPrinting(QStringLiteral("%1 #%2 ").arg(FShared.ReceiptText).arg(N));
    TDriver::Check(WhileBusy(BusyPrinting, [&D] { return D.CheckSubTotal(); }));
    // Taken before the loop below zeroes Summ1. With payment type 3 and a subtotal of 250, only
    // Summ3 ends up at 250; a type outside 1 to 20 leaves all sums at zero.
    const Currency amount = D.Summ1();
    for (TSummSetter set : SummSetters)
        (D.*set)(Currency());
    const int payment = Choose(FParams.PaymentApplyType, FShared.PaymentType, 1, 16, N, FParams.PaymentType);
    if (payment >= 1 && payment <= int(SummSetters.size()))
        (D.*SummSetters[size_t(payment) - 1])(amount);
    D.setTax1(0);
    D.setTax2(0);
    D.setTax3(0);
    D.setTax4(0);
    D.setRoundingSumm(0);
    for (TSummSetter set : TaxValueSetters)
        (D.*set)(Currency());
    D.setDiscountOnCheck(0);
    // A fixed SNO is passed on as it is; the other modes turn a number into a bit. In a cycle,
    // SNOIndex 2 and receipt 3 give bit 2, so 4.
    int taxType = FParams.SNO;
    if (FParams.SNOApplyType == atRandom)
        taxType = SetSNO(Random(1, 5));
    else if (FParams.SNOApplyType == atCycle)
        taxType = SetSNO(GetCycleValue(N, std::max(FShared.SNOIndex + 1, 1)));
    D.setTaxType(taxType);
    // The close is repeated on BusyClosing, not on the BusyPrinting code used for the subtotal.
    TDriver::Check(WhileBusy(BusyClosing, [&D] { return D.FNCloseCheckEx(); }));
}
