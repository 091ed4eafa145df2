// The simulated register's FN receipts: a position of the FN operation is
// an item of the receipt opened before it, of the operation the FFD receipt
// type names, kept with its price, quantity, rate, department, method,
// subject and unit in the FN's draft of the receipt (SimFN), where the tags
// bound to it go too (SimFNTags); the extended FN close pays it from
// Summ1..Summ16 less the rounding under a registered tax system and stores
// the receipt in the FN's one store, where the session's reports are too
// (SimSession) and every search looks.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimFN.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace kelvo {

namespace {

// The FFD receipt types and the item operations of the open receipt.
constexpr com::DispId ItemOperations[] = {method::Sale, method::ReturnSale, method::Buy, method::ReturnBuy};
constexpr int MaxDepartment = 16;
constexpr int MaxRate = 10;
constexpr int MaxMethod = 7;
constexpr int MaxSubject = 33;

int ItemOperation(SimDriver& s, FNModel& fn)
{
    PropertyBag& p = s.Props();
    // A position goes into the receipt opened before it.
    if (p.Int(prop::ECRMode) != mode::DocumentOpen)
        return code::NotInThisMode;
    const int type = p.Int(prop::CheckType);
    FNPosition item{.CheckType = type,
                    .Price = p.Value(prop::Price).AsCurrency(),
                    .Quantity = p.Value(prop::Quantity).AsDouble(),
                    .Tax = p.Int(prop::Tax1),
                    .Department = p.Int(prop::Department),
                    .PaymentTypeSign = p.Int(prop::PaymentTypeSign),
                    .PaymentItemSign = p.Int(prop::PaymentItemSign),
                    .MeasureUnit = p.Int(prop::MeasureUnit),
                    .Name = p.Str(prop::StringForPrinting),
                    .Tags = {}};
    if (type < 1 || type > 4 || item.Tax < 0 || item.Tax > MaxRate || item.Department < 0 ||
        item.Department > MaxDepartment || item.PaymentTypeSign < 1 || item.PaymentTypeSign > MaxMethod ||
        item.PaymentItemSign < 1 || item.PaymentItemSign > MaxSubject)
        return code::IncorrectOperation;
    // The rate is no tax group of the older items.
    p.Set(prop::Tax1, int32_t{0});
    const int result = s.Work(ItemOperations[type - 1]);
    p.Set(prop::Tax1, int32_t{item.Tax});
    if (result != code::Ok)
        return result;
    fn.Draft.Positions.push_back(std::move(item));
    return code::Ok;
}

int CloseReceipt(SimDriver& s, const FNModel& fn)
{
    PropertyBag& p = s.Props();
    if (p.Int(prop::ECRMode) != mode::DocumentOpen)
        return code::NotInThisMode;
    if (!fn::IsOneRegisteredTaxSystem(p.Int(prop::TaxType)))
        return code::IncorrectOperation;
    // The payments of Summ1..Summ16 and the rounding against the total, the
    // session's totals; the close stores the receipt in the FN (SimFN) with
    // the draft's positions and tags.
    if (const int result = s.Work(method::CloseCheckEx); result != code::Ok)
        return result;
    if (const FNDocument* last = fn.Last()) {
        SetDocumentOutputs(p, *last);
        p.Set(prop::ReceiptNumber, int32_t{last->ReceiptNumber});
    }
    return code::Ok;
}

} // namespace

void InstallFNReceipt(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    sim.Handle(method::FNOperation, [fn](SimDriver& s) { return ItemOperation(s, *fn); });
    sim.Handle(method::FNCloseCheckEx, [fn](SimDriver& s) { return CloseReceipt(s, *fn); });
}

} // namespace kelvo
