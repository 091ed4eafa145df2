// The simulated register's receipts of the older protocol: items, storno,
// charges and discounts, the subtotal, four ways of closing with the
// change, annulment, cash in and out, the excise operation and the copy of
// the last document. A receipt is open while ECRMode is "document open";
// steps the register cannot take answer its own error codes.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace kelvo {

namespace {

namespace receipt {
// The order matters: OpenCheck and Excise accept the whole range from Sale to ReturnBuy, and a
// storno code is StornoOffset plus one of these, so 18 takes back a ReturnSale.
constexpr int Sale = 0;
constexpr int Buy = 1;
constexpr int ReturnSale = 2;
constexpr int ReturnBuy = 3;
} // namespace receipt

// The storno operation codes of the excise operation: 16 + the receipt type.
constexpr int StornoOffset = 16;

// The register keeps amounts in five bytes of kopecks.
constexpr int64_t MaxAmountCount = int64_t{0xFF'FFFF'FFFF} * (Currency::Scale / 100);
// Its answers to an amount beyond that: cash (payment types 2 to 4 follow
// it), the receipt total, the drawer.
constexpr int CashPaymentRange = 0x41;
constexpr int ReceiptTotalOverflow = 0x48;
constexpr int RegisterOverflow = 0x35;
// The extended close rounds down to the rouble at most.
constexpr int MaxRounding = 99;

// The handlers set up by InstallReceipt share one of these. Type, Total, Charges and Discounts
// belong to the current receipt and start afresh in OpenReceipt; Cash, HasDocument and KPKNumber
// outlive it. Whether a receipt is open is told by ECRMode, not here.
struct ReceiptState {
    int Type = receipt::Sale;
    Currency Total;
    Currency Charges;
    Currency Discounts;
    // Cash in the drawer.
    Currency Cash = Currency::FromCount(int64_t{10000} * Currency::Scale);
    bool HasDocument = false;
    int KPKNumber = 4127;
};

using State = std::shared_ptr<ReceiptState>;

// Amounts are whole kopecks.
Currency Round2(double value)
{
    // Halves go away from zero. Callers keep the value within the register's range beforehand,
    // because llround has no defined result for a double its integer cannot hold.
    return Currency::FromCount(static_cast<int64_t>(std::llround(value * 100)) * (Currency::Scale / 100));
}

// Stays in integers, so no precision is lost. Half a step is added before the truncating division:
// with a step of 100 counts, 12350 becomes 12400 and -12350 becomes -12400.
Currency Round2(Currency value)
{
    const int64_t step = Currency::Scale / 100;
    const int64_t count = value.Count();
    const int64_t rounded = (count >= 0 ? count + step / 2 : count - step / 2) / step * step;
    return Currency::FromCount(rounded);
}

Currency Amount(const PropertyBag& p, com::DispId id)
{
    return p.Value(id).AsCurrency();
}

bool InRange(Currency value)
{
    return value >= Currency() && value.Count() <= MaxAmountCount;
}

// An amount the caller gives, in kopecks; false when the register cannot hold it.
bool ReadAmount(const PropertyBag& p, com::DispId id, Currency& value)
{
    // The range is tested on the amount as given, so -0.001 is refused instead of being rounded to
    // zero. Rounding cannot leave the range afterwards, since the upper limit is itself whole
    // kopecks.
    const Currency given = Amount(p, id);
    if (!InRange(given))
        return false;
    value = Round2(given);
    return true;
}

bool IsOpen(const PropertyBag& p)
{
    return p.Int(prop::ECRMode) == mode::DocumentOpen;
}

// Callers come here after their own input checks, so a refused step neither opens a session nor
// uses up a document number.
void NewDocument(PropertyBag& p)
{
    OpenSessionIfClosed(p);
    p.Set(prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1});
}

// An open receipt accepts more items of its own type and refuses other types. That lets Item and
// Excise call this for each item, whether or not OpenCheck came first.
int OpenReceipt(PropertyBag& p, ReceiptState& r, int type)
{
    if (IsOpen(p))
        return r.Type == type ? code::Ok : code::ReceiptOpen;
    NewDocument(p);
    SetMode(p, mode::DocumentOpen);
    // The right side is built from the old state before the assignment, which carries the drawer,
    // the document flag and the counter over. The values are positional and must follow the field
    // order of ReceiptState.
    r = ReceiptState{type, {}, {}, {}, r.Cash, r.HasDocument, r.KPKNumber};
    return code::Ok;
}

// Price times quantity, rounded to kopecks; nothing when the inputs make no item.
bool ItemAmount(const PropertyBag& p, Currency price, Currency& amount)
{
    const double quantity = p.Value(prop::Quantity).AsDouble();
    // Quantity is a double from the caller, so NaN and infinity have to be refused explicitly. A
    // zero price passes, a zero quantity does not.
    if (!std::isfinite(quantity) || quantity <= 0 || quantity > 1e9 || !InRange(price))
        return false;
    const double value = price.ToDouble() * quantity;
    // The limit is tested before Round2 converts to an integer. A price of 10.99 and a quantity of
    // 0.333 give 3.65967, kept as 3.66.
    if (value > double(MaxAmountCount) / Currency::Scale)
        return false;
    amount = Round2(value);
    return true;
}

// On overflow the total stays as it was. A receipt opened by the same call cannot overflow,
// because its total is zero and the amount alone already fits.
int AddToTotal(ReceiptState& r, Currency amount)
{
    if (!InRange(r.Total + amount))
        return ReceiptTotalOverflow;
    r.Total += amount;
    return code::Ok;
}

int Item(SimDriver& s, ReceiptState& r, int type)
{
    PropertyBag& p = s.Props();
    Currency amount;
    // Worked out before the receipt is opened, so that a bad price or quantity does not leave an
    // empty receipt behind.
    if (!ItemAmount(p, Amount(p, prop::Price), amount))
        return code::IncorrectOperation;
    if (int result = OpenReceipt(p, r, type); result != code::Ok)
        return result;
    return AddToTotal(r, amount);
}

int Storno(PropertyBag& p, ReceiptState& r, Currency price)
{
    if (!IsOpen(p))
        return code::NotInThisMode;
    Currency amount;
    if (!ItemAmount(p, price, amount))
        return code::IncorrectOperation;
    // Items are not kept one by one, so the amount is held only against the total and need not
    // match an item sold earlier.
    if (amount > r.Total)
        return code::NegativeTotal;
    r.Total -= amount;
    return code::Ok;
}

// Charges and discounts on the receipt total, in Summ1, and their storno.
int Adjust(SimDriver& s, ReceiptState& r, bool charge, bool storno)
{
    PropertyBag& p = s.Props();
    if (!IsOpen(p))
        return code::NotInThisMode;
    Currency value;
    if (!ReadAmount(p, prop::Summ1, value))
        return code::IncorrectOperation;
    // A reference to the running sum of the same kind: a storno can take back no more than this
    // receipt was charged or discounted.
    Currency& kept = charge ? r.Charges : r.Discounts;
    if (storno && value > kept)
        return charge ? code::NegativeChargeTotal : code::NegativeDiscountTotal;
    // A charge raises the total, a discount lowers it; a storno undoes either.
    const bool raises = charge != storno;
    if (!raises && value > r.Total)
        return code::NegativeTotal;
    if (raises && !InRange(r.Total + value))
        return ReceiptTotalOverflow;
    // Both sums change only after the checks above have passed, so a refusal leaves them in step.
    // A storno of a 5.00 discount lowers Discounts by 5.00 and raises Total by 5.00.
    if (storno)
        kept -= value;
    else
        kept += value;
    if (raises)
        r.Total += value;
    else
        r.Total -= value;
    return code::Ok;
}

enum class CloseKind { Plain, WithKPK, Extended, Bel };

// Works on a local total and touches the state and the output properties only after the last
// check. A refused close therefore leaves the receipt open and unchanged, ready to be closed again
// with other payments.
int Close(SimDriver& s, ReceiptState& r, CloseKind kind)
{
    PropertyBag& p = s.Props();
    if (!IsOpen(p))
        return code::NotInThisMode;
    const double percent = p.Value(prop::DiscountOnCheck).AsDouble();
    if (!std::isfinite(percent) || percent < 0 || percent > 99.99)
        return code::DiscountRange;
    // The discount is rounded by itself and then subtracted: 10 percent of 33.33 is 3.33, which
    // leaves 30.00.
    Currency total = r.Total - Round2(r.Total.ToDouble() * percent / 100);
    if (kind == CloseKind::Bel) {
        Currency discount;
        Currency charge;
        if (!ReadAmount(p, prop::DiscountValue, discount) || !ReadAmount(p, prop::ChargeValue, charge))
            return code::IncorrectOperation;
        // Only the result is tested, not the step between: 50.00 less 60.00 plus 20.00 passes as
        // 10.00.
        total = total - discount + charge;
        if (total < Currency())
            return code::NegativeTotal;
        if (!InRange(total))
            return ReceiptTotalOverflow;
    }

    if (kind == CloseKind::Extended) {
        // The extended close takes a rounding of the total, in kopecks.
        const int rounding = p.Int(prop::RoundingSumm);
        const Currency off = Currency::FromCount(int64_t{rounding} * (Currency::Scale / 100));
        if (rounding < 0 || rounding > MaxRounding || off > total)
            return code::IncorrectOperation;
        total -= off;
    }

    std::vector<com::DispId> payments{prop::Summ1, prop::Summ2, prop::Summ3, prop::Summ4};
    if (kind == CloseKind::Extended)
        payments.insert(payments.end(), {prop::Summ5, prop::Summ6, prop::Summ7, prop::Summ8, prop::Summ9,
                                         prop::Summ10, prop::Summ11, prop::Summ12, prop::Summ13, prop::Summ14,
                                         prop::Summ15, prop::Summ16});
    Currency paid;
    for (size_t i = 0; i < payments.size(); ++i) {
        Currency value;
        if (!ReadAmount(p, payments[i], value)) {
            // The first four payment types have range codes of their own.
            const bool beyond = Amount(p, payments[i]) > Currency();
            return beyond && i < 4 ? CashPaymentRange + int(i) : code::IncorrectOperation;
        }
        paid += value;
    }
    const Currency cash = Round2(Amount(p, prop::Summ1));
    if (paid < total)
        return code::PaymentsBelowTotal;
    // Only cash gives change.
    if (paid - cash > total)
        return code::IncorrectOperation;
    // With a total of 90.00, 50.00 in cash and 60.00 in Summ2, the change is 20.00 and 30.00 of
    // the cash counts for the drawer. The check above keeps cashPart from going negative.
    const Currency change = paid - total;
    const Currency cashPart = cash - change;
    // A sale and a returned purchase bring cash in; a purchase and a returned sale pay it out, so
    // these two need enough in the drawer.
    const bool cashIn = r.Type == receipt::Sale || r.Type == receipt::ReturnBuy;
    if (!cashIn && cashPart > r.Cash)
        return code::NotEnoughCash;
    if (cashIn && !InRange(r.Cash + cashPart))
        return RegisterOverflow;
    r.Cash = cashIn ? r.Cash + cashPart : r.Cash - cashPart;

    p.Set(prop::Change, change);
    if (kind == CloseKind::WithKPK) {
        ++r.KPKNumber;
        char kpk[32];
        // Made up from the counter and the total, so the same run gives the same string. The first
        // such close, with a zero total, gives "00004128 #689632".
        std::snprintf(kpk, sizeof kpk, "%08d #%06d", r.KPKNumber,
                      static_cast<int>((static_cast<int64_t>(r.KPKNumber) * 7919 + total.Count() / 100) % 1000000));
        p.Set(prop::KPKStr, std::string(kpk));
    }
    // Charges and Discounts may keep their values here: Adjust refuses to work without an open
    // receipt, and OpenReceipt clears them.
    r.Total = Currency();
    r.HasDocument = true;
    SetMode(p, mode::SessionOpen);
    return code::Ok;
}

// The drawer needs no correction, as a receipt moves cash only in Close. The document number taken
// at opening stays used, and the annulled receipt counts as a document for RepeatDocument.
int Cancel(SimDriver& s, ReceiptState& r)
{
    PropertyBag& p = s.Props();
    if (!IsOpen(p))
        return code::NotInThisMode;
    r.Total = Currency();
    r.HasDocument = true;
    SetMode(p, mode::SessionOpen);
    return code::Ok;
}

int CashMove(SimDriver& s, ReceiptState& r, bool income)
{
    PropertyBag& p = s.Props();
    if (IsOpen(p))
        return code::ReceiptOpen;
    Currency value;
    if (!ReadAmount(p, prop::Summ1, value))
        return code::IncorrectOperation;
    if (!income && value > r.Cash)
        return code::NotEnoughCash;
    if (income && !InRange(r.Cash + value))
        return RegisterOverflow;
    // Comes after the checks, so a refused movement takes no number. A zero amount is accepted and
    // does take one.
    NewDocument(p);
    r.Cash = income ? r.Cash + value : r.Cash - value;
    r.HasDocument = true;
    return code::Ok;
}

// Price is the whole amount here and Quantity is not read. Codes 0 to 3 add to a receipt, opening
// it if needed; 16 to 19 take away from an open one; the rest are refused.
int Excise(SimDriver& s, ReceiptState& r)
{
    PropertyBag& p = s.Props();
    const int operation = p.Int(prop::OperationType);
    Currency amount;
    if (!ReadAmount(p, prop::Price, amount))
        return code::IncorrectOperation;
    if (operation >= receipt::Sale && operation <= receipt::ReturnBuy) {
        if (int result = OpenReceipt(p, r, operation); result != code::Ok)
            return result;
        return AddToTotal(r, amount);
    }
    if (operation >= StornoOffset + receipt::Sale && operation <= StornoOffset + receipt::ReturnBuy) {
        if (!IsOpen(p))
            return code::NotInThisMode;
        // Code 17 means type 1, so it is refused while a sale, type 0, is open.
        if (r.Type != operation - StornoOffset)
            return code::ReceiptOpen;
        if (amount > r.Total)
            return code::NegativeTotal;
        r.Total -= amount;
        return code::Ok;
    }
    return code::IncorrectOperation;
}

} // namespace

void InstallReceipt(SimDriver& sim)
{
    // The handlers hold the state by shared pointer, so it lives as long as they do, and each call
    // of this function makes a separate register state.
    auto state = std::make_shared<ReceiptState>();
    sim.Props().Set(prop::KPKStr, std::string());
    // One piece unless the caller says otherwise.
    sim.Props().Set(prop::Quantity, 1.0);

    const std::pair<com::DispId, int> items[] = {
        {method::Sale, receipt::Sale},         {method::SaleEx, receipt::Sale},
        {method::Buy, receipt::Buy},           {method::ReturnSale, receipt::ReturnSale},
        {method::ReturnBuy, receipt::ReturnBuy},
    };
    for (auto [op, type] : items)
        sim.Handle(op, [state, type = type](SimDriver& s) { return Item(s, *state, type); });
    sim.Handle(method::Storno, [state](SimDriver& s) {
        return Storno(s.Props(), *state, Amount(s.Props(), prop::Price));
    });
    sim.Handle(method::Charge, [state](SimDriver& s) { return Adjust(s, *state, true, false); });
    sim.Handle(method::StornoCharge, [state](SimDriver& s) { return Adjust(s, *state, true, true); });
    sim.Handle(method::Discount, [state](SimDriver& s) { return Adjust(s, *state, false, false); });
    sim.Handle(method::StornoDiscount, [state](SimDriver& s) { return Adjust(s, *state, false, true); });
    sim.Handle(method::CheckSubTotal, [state](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (!IsOpen(p))
            return code::NotInThisMode;
        // Summ1 is also what Close reads as cash, so closing right after the subtotal pays exactly
        // this sum unless the caller sets it anew.
        p.Set(prop::Summ1, state->Total);
        return code::Ok;
    });
    sim.Handle(method::OpenCheck, [state](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int type = p.Int(prop::CheckType);
        if (type < receipt::Sale || type > receipt::ReturnBuy)
            return code::IncorrectOperation;
        // OpenReceipt would answer Ok for an open receipt of the same type, so an explicit opening
        // needs this check of its own.
        if (IsOpen(p))
            return code::ReceiptOpen;
        return OpenReceipt(p, *state, type);
    });
    sim.Handle(method::CloseCheck, [state](SimDriver& s) { return Close(s, *state, CloseKind::Plain); });
    sim.Handle(method::CloseCheckWithKPK, [state](SimDriver& s) { return Close(s, *state, CloseKind::WithKPK); });
    sim.Handle(method::CloseCheckEx, [state](SimDriver& s) { return Close(s, *state, CloseKind::Extended); });
    sim.Handle(method::CloseCheckBel, [state](SimDriver& s) { return Close(s, *state, CloseKind::Bel); });
    sim.Handle(method::CancelCheck, [state](SimDriver& s) { return Cancel(s, *state); });
    sim.Handle(method::SysAdminCancelCheck, [state](SimDriver& s) { return Cancel(s, *state); });
    sim.Handle(method::CashIncome, [state](SimDriver& s) { return CashMove(s, *state, true); });
    sim.Handle(method::CashOutcome, [state](SimDriver& s) { return CashMove(s, *state, false); });
    sim.Handle(method::ExcisableOperation, [state](SimDriver& s) { return Excise(s, *state); });
    sim.Handle(method::RepeatDocument, [state](SimDriver& s) {
        if (IsOpen(s.Props()))
            return code::ReceiptOpen;
        return state->HasDocument ? code::Ok : code::NoDocumentToRepeat;
    });
}

} // namespace kelvo
