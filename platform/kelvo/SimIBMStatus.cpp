// The simulated register's answers on the IBM printer protocol: counters,
// the open session's start, the cash in the drawer, the eight status bytes
// and the flags, all from the register's state; and the extended fiscal
// memory flags and the error codes of its fiscal memory and EKLZ that the
// status queries bring along.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <array>
#include <memory>

namespace kelvo {

namespace {

namespace receipt {
constexpr int Sale = 0;
constexpr int Buy = 1;
constexpr int ReturnSale = 2;
constexpr int ReturnBuy = 3;
} // namespace receipt

// The printer is printing (a document or a report).
constexpr int PrintingModes[] = {4, 5};
constexpr int EKLZAbsent = 0xA1;

struct IBMState {
    int ReceiptType = receipt::Sale;
    // Receipts closed so far, by type (sale, buy, return of sale, return of buy).
    std::array<int, 4> Receipts{412, 3, 9, 1};
    // The drawer, followed from what the receipts and cash movements took in
    // and paid out; it starts as the receipt model's drawer does.
    Currency Cash = Currency::FromCount(int64_t{10000} * Currency::Scale);
    int NotedSession = -1;
    TDateTime SessionStart;
};

using State = std::shared_ptr<IBMState>;

int Bit(bool value, int bit)
{
    return value ? 1 << bit : 0;
}

bool Printing(const PropertyBag& p)
{
    const int advanced = p.Int(prop::ECRAdvancedMode);
    for (int m : PrintingModes)
        if (advanced == m)
            return true;
    return false;
}

bool PaperOut(const PropertyBag& p)
{
    const int advanced = p.Int(prop::ECRAdvancedMode);
    return advanced == 1 || advanced == 2;
}

bool SessionOpen(const PropertyBag& p)
{
    return p.Bool(prop::IsFMSessionOpen);
}

// The open session's start is when it was first seen open.
void NoteSession(PropertyBag& p, IBMState& state)
{
    if (!SessionOpen(p) || state.NotedSession == p.Int(prop::SessionNumber))
        return;
    state.NotedSession = p.Int(prop::SessionNumber);
    state.SessionStart = RegisterNow();
}

Currency Kopecks(Currency value)
{
    const int64_t step = Currency::Scale / 100;
    const int64_t count = value.Count();
    return Currency::FromCount((count >= 0 ? count + step / 2 : count - step / 2) / step * step);
}

void SetStatusBytes(PropertyBag& p)
{
    const bool printing = Printing(p);
    p.Set({
        {prop::IBMStatusByte1, int32_t{Bit(true, 0) | Bit(!printing, 1) | Bit(p.Bool(prop::LidPositionSensor), 5)
                                       | Bit(PaperOut(p), 6)}},
        // Bit 3 is always set.
        {prop::IBMStatusByte2, int32_t{Bit(p.Bool(prop::SlipDocumentIsPresent), 1)
                                       | Bit(p.Bool(prop::SlipDocumentIsMoving), 2) | Bit(true, 3)
                                       | Bit(!printing, 6)}},
        {prop::IBMStatusByte3, int32_t{Bit(true, 7)}},
        {prop::IBMStatusByte4, 0},
        {prop::IBMStatusByte5, int32_t{Bit(true, 5)}},
        {prop::IBMStatusByte6, int32_t{p.Int(prop::QuantityOfOperations) & 0xFF}},
        {prop::IBMStatusByte7, int32_t{Bit(p.Bool(prop::IsDrawerOpen), 3) | Bit(true, 5)}},
        {prop::IBMStatusByte8, 0},
    });
}

int LongStatus(SimDriver& s, IBMState& state)
{
    PropertyBag& p = s.Props();
    SetRegisterClock(p);
    NoteSession(p, state);
    const int lifeState = p.Int(prop::FNLifeState);
    const bool open = SessionOpen(p);
    TDateTimeParts start;
    if (open)
        start = DecodeDateTime(state.SessionStart);
    p.Set({
        {prop::IBMDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber)}},
        {prop::IBMLastSaleReceiptNumber, int32_t{state.Receipts[receipt::Sale]}},
        {prop::IBMLastBuyReceiptNumber, int32_t{state.Receipts[receipt::Buy]}},
        {prop::IBMLastReturnSaleReceiptNumber, int32_t{state.Receipts[receipt::ReturnSale]}},
        {prop::IBMLastReturnBuyReceiptNumber, int32_t{state.Receipts[receipt::ReturnBuy]}},
        // No open session: its start is all zeros. The year has two digits.
        {prop::IBMSessionDay, int32_t{open ? start.Day : 0}},
        {prop::IBMSessionMonth, int32_t{open ? start.Month : 0}},
        {prop::IBMSessionYear, int32_t{open ? start.Year % 100 : 0}},
        {prop::IBMSessionHour, int32_t{open ? start.Hour : 0}},
        {prop::IBMSessionMin, int32_t{open ? start.Minute : 0}},
        {prop::IBMSessionSec, int32_t{open ? start.Second : 0}},
        {prop::Summ1, state.Cash},
        {prop::IBMFlags, int32_t{Bit(!p.Str(prop::SerialNumber).empty(), 0) | Bit((lifeState & 2) != 0, 1)
                                 | Bit((lifeState & 1) != 0, 2) | Bit(open, 3)
                                 | Bit(p.Int(prop::ECRMode) == mode::SessionOver24h, 4)}},
    });
    SetStatusBytes(p);
    return code::Ok;
}

int ShortStatus(SimDriver& s)
{
    PropertyBag& p = s.Props();
    SetStatusBytes(p);
    // The short answer's flags hold the print buffer only.
    p.Set(prop::IBMFlags, int32_t{Bit(!Printing(p), 0)});
    return code::Ok;
}

// What the status queries bring along about the fiscal memory and the EKLZ.
int MemoryState(SimDriver& s)
{
    PropertyBag& p = s.Props();
    p.Set({
        {prop::FMFlagsEx, int32_t{Bit(p.Bool(prop::IsCorruptedFMRecords), 0)
                                  | Bit(p.Bool(prop::IsCorruptedFiscalizationInfo), 1)
                                  | Bit(p.Bool(prop::IsASPDMode), 2)
                                  | Bit(p.Bool(prop::IsBlockedByWrongTaxPassword), 3)}},
        {prop::FMResultCode, 0},
        {prop::EKLZResultCode, int32_t{p.Bool(prop::EKLZIsPresent) ? 0 : EKLZAbsent}},
    });
    return code::Ok;
}

void FollowReceipts(SimDriver& sim, const State& state)
{
    const std::pair<com::DispId, int> items[] = {
        {method::Sale, receipt::Sale},         {method::SaleEx, receipt::Sale},
        {method::Buy, receipt::Buy},           {method::ReturnSale, receipt::ReturnSale},
        {method::ReturnBuy, receipt::ReturnBuy},
    };
    for (auto [op, type] : items)
        sim.Extend(op, [state, type = type](SimDriver& s) {
            state->ReceiptType = type;
            NoteSession(s.Props(), *state);
            return code::Ok;
        });
    sim.Extend(method::OpenCheck, [state](SimDriver& s) {
        state->ReceiptType = s.Props().Int(prop::CheckType);
        NoteSession(s.Props(), *state);
        return code::Ok;
    });
    sim.Extend(method::ExcisableOperation, [state](SimDriver& s) {
        const int operation = s.Props().Int(prop::OperationType);
        if (operation >= receipt::Sale && operation <= receipt::ReturnBuy)
            state->ReceiptType = operation;
        NoteSession(s.Props(), *state);
        return code::Ok;
    });
    for (com::DispId close : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckEx, method::CloseCheckBel})
        sim.Extend(close, [state](SimDriver& s) {
            PropertyBag& p = s.Props();
            const int type = state->ReceiptType;
            ++state->Receipts[type];
            // Cash given less the change went in (sale, return of a buy) or out.
            const Currency cashPart = Kopecks(p.Value(prop::Summ1).AsCurrency()) - p.Value(prop::Change).AsCurrency();
            const bool cashIn = type == receipt::Sale || type == receipt::ReturnBuy;
            state->Cash = cashIn ? state->Cash + cashPart : state->Cash - cashPart;
            return code::Ok;
        });
    for (bool income : {true, false})
        sim.Extend(income ? method::CashIncome : method::CashOutcome, [state, income](SimDriver& s) {
            const Currency value = Kopecks(s.Props().Value(prop::Summ1).AsCurrency());
            state->Cash = income ? state->Cash + value : state->Cash - value;
            NoteSession(s.Props(), *state);
            return code::Ok;
        });
    sim.Extend(method::OpenSession, [state](SimDriver& s) {
        NoteSession(s.Props(), *state);
        return code::Ok;
    });
}

} // namespace

void InstallIBMStatus(SimDriver& sim)
{
    auto state = std::make_shared<IBMState>();
    sim.Handle(method::GetIBMStatus, [state](SimDriver& s) { return LongStatus(s, *state); });
    sim.Handle(method::GetShortIBMStatus, ShortStatus);
    sim.Extend(method::GetECRStatus, MemoryState);
    sim.Extend(method::GetShortECRStatus, MemoryState);
    FollowReceipts(sim, state);
}

} // namespace kelvo
