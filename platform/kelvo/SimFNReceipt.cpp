// The simulated register's FN receipts: an item of the FN operation is an
// item of the open receipt, of the operation the FFD receipt type names,
// with its price, quantity, rate, department, method and subject kept; the
// extended FN close pays it from Summ1..Summ16 under a registered tax
// system. The close stores the receipt in the FN's one store (SimFN), where
// the session's reports are too (SimSession) and every search looks.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimFN.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// The FFD receipt types and the item operations of the open receipt.
constexpr com::DispId ItemOperations[] = {method::Sale, method::ReturnSale, method::Buy, method::ReturnBuy};
// Every system of the default registration: bits 0 to 5.
constexpr int RegisteredTaxSystems = 0x3F;
constexpr int MaxDepartment = 16;
constexpr int MaxRate = 6;
constexpr int MaxMethod = 7;
constexpr int MaxSubject = 33;

struct FNItem {
    Currency Price;
    double Quantity = 0;
    int Rate = 0;
    int Department = 0;
    int Method = 0;
    int Subject = 0;
    std::string Name;
};

struct FNReceiptState {
    std::vector<FNItem> Items;
};

bool IsSingleRegistered(int taxType)
{
    return taxType > 0 && (taxType & (taxType - 1)) == 0 && (taxType & ~RegisteredTaxSystems) == 0;
}

int ItemOperation(SimDriver& s, FNReceiptState& st)
{
    PropertyBag& p = s.Props();
    const int type = p.Int(prop::CheckType);
    FNItem item{p.Value(prop::Price).AsCurrency(), p.Value(prop::Quantity).AsDouble(), p.Int(prop::Tax1),
                p.Int(prop::Department),           p.Int(prop::PaymentTypeSign),     p.Int(prop::PaymentItemSign),
                p.Str(prop::StringForPrinting)};
    if (type < 1 || type > 4 || item.Rate < 0 || item.Rate > MaxRate || item.Department < 0 ||
        item.Department > MaxDepartment || item.Method < 1 || item.Method > MaxMethod || item.Subject < 1 ||
        item.Subject > MaxSubject)
        return code::IncorrectOperation;
    // The rate is no tax group of the older items.
    p.Set(prop::Tax1, int32_t{0});
    const int result = s.Work(ItemOperations[type - 1]);
    p.Set(prop::Tax1, int32_t{item.Rate});
    if (result != code::Ok)
        return result;
    st.Items.push_back(std::move(item));
    return code::Ok;
}

int CloseReceipt(SimDriver& s, FNReceiptState& st, const FNModel& fn)
{
    PropertyBag& p = s.Props();
    if (p.Int(prop::ECRMode) != mode::DocumentOpen)
        return code::NotInThisMode;
    if (!IsSingleRegistered(p.Int(prop::TaxType)))
        return code::IncorrectOperation;
    // The payments of Summ1..Summ16 against the total, the session's totals.
    if (const int result = s.Work(method::CloseCheckEx); result != code::Ok)
        return result;
    // The close stored the receipt in the FN (SimFN): it shows what it got.
    st.Items.clear();
    if (!fn.Documents.empty())
        SetDocumentOutputs(p, fn.Documents.back());
    return code::Ok;
}

} // namespace

void InstallFNReceipt(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    auto st = std::make_shared<FNReceiptState>();
    sim.Handle(method::FNOperation, [st](SimDriver& s) { return ItemOperation(s, *st); });
    sim.Handle(method::FNCloseCheckEx, [st, fn](SimDriver& s) { return CloseReceipt(s, *st, *fn); });
    for (com::DispId op : {method::OpenCheck, method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(op, [st](SimDriver&) {
            st->Items.clear();
            return code::Ok;
        });
}

} // namespace kelvo
