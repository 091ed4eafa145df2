// The simulated register's FN receipts: an item of the FN operation is an
// item of the open receipt, of the operation the FFD receipt type names,
// with its price, quantity, rate, department, method and subject kept; the
// extended FN close pays it from Summ1..Summ16 under a registered tax
// system and keeps it as an FN document under the number it took when it
// opened. The FN finds every
// document it made and counts those not yet sent. The session carries
// over: the Z report closes it (a document too), the next receipt opens the
// next one and the receipt numbers start again.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <algorithm>
#include <cmath>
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
constexpr int DocumentReceipt = 3;
constexpr int DocumentSessionClose = 5;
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

struct FNDocument {
    int Number = 0;
    int Type = 0;          // DocumentReceipt, DocumentSessionClose
    int ReceiptType = 0;   // the FFD receipt type of a receipt
    Currency Sum;
    int ReceiptNumber = 0; // within its session
    std::vector<FNItem> Items;
};

struct FNReceiptState {
    std::vector<FNItem> Items;
    int ReceiptType = 0;
    // Every receipt and Z report made here; none is sent to the OFD.
    std::vector<FNDocument> Documents;
    int SessionReceipts = 0;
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
    if (st.Items.empty())
        st.ReceiptType = type;
    st.Items.push_back(std::move(item));
    return code::Ok;
}

// The item amounts as the register adds them: rounded to kopecks.
Currency ReceiptTotal(const std::vector<FNItem>& items)
{
    int64_t kopecks = 0;
    for (const FNItem& item : items)
        kopecks += std::llround(item.Price.ToDouble() * item.Quantity * 100);
    return Currency::FromCount(kopecks * (Currency::Scale / 100));
}

int CloseReceipt(SimDriver& s, FNReceiptState& st)
{
    PropertyBag& p = s.Props();
    if (p.Int(prop::ECRMode) != mode::DocumentOpen)
        return code::NotInThisMode;
    if (!IsSingleRegistered(p.Int(prop::TaxType)))
        return code::IncorrectOperation;
    // The payments of Summ1..Summ16 against the total, the session's totals.
    if (const int result = s.Work(method::CloseCheckEx); result != code::Ok)
        return result;
    // The receipt took its number when it opened.
    FNDocument document{p.Int(prop::OpenDocumentNumber), DocumentReceipt, st.ReceiptType, ReceiptTotal(st.Items),
                        ++st.SessionReceipts, std::move(st.Items)};
    st.Items.clear();
    st.Documents.push_back(std::move(document));
    return code::Ok;
}

int FindDocument(SimDriver& s, FNReceiptState& st)
{
    PropertyBag& p = s.Props();
    const int number = p.Int(prop::DocumentNumber);
    const auto found = std::find_if(st.Documents.begin(), st.Documents.end(),
                                    [number](const FNDocument& d) { return d.Number == number; });
    if (found == st.Documents.end())
        return code::NoMoreData;
    const FNDocument& document = *found;
    SetRegisterClock(p);
    p.Set({{prop::DocumentType, int32_t{document.Type}},
           {prop::OperationType, int32_t{document.ReceiptType}},
           {prop::Summ1, document.Sum},
           {prop::FiscalSign, int32_t{1000000 + number}}});
    return code::Ok;
}

} // namespace

void InstallFNReceipt(SimDriver& sim)
{
    auto st = std::make_shared<FNReceiptState>();
    sim.Handle(method::FNOperation, [st](SimDriver& s) { return ItemOperation(s, *st); });
    sim.Handle(method::FNCloseCheckEx, [st](SimDriver& s) { return CloseReceipt(s, *st); });
    sim.Handle(method::FNFindDocument, [st](SimDriver& s) { return FindDocument(s, *st); });
    for (com::DispId op : {method::OpenCheck, method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(op, [st](SimDriver&) {
            st->Items.clear();
            return code::Ok;
        });
    sim.Extend(method::PrintReportWithCleaning, [st](SimDriver& s) {
        st->Documents.push_back(
            FNDocument{s.Props().Int(prop::OpenDocumentNumber), DocumentSessionClose, 0, Currency(), 0, {}});
        st->SessionReceipts = 0;
        return code::Ok;
    });
    // Nothing is sent: every document made here waits for the OFD.
    sim.Extend(method::FNGetInfoExchangeStatus, [st](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int count = static_cast<int>(st->Documents.size());
        p.Set(prop::MessageCount, int32_t{count});
        if (count > 0)
            p.Set(prop::DocumentNumber, int32_t{st->Documents.front().Number});
        return code::Ok;
    });
    sim.Extend(method::FNGetCurrentSessionParams, [st](SimDriver& s) {
        if (!st->Documents.empty())
            s.Props().Set(prop::ReceiptNumber, int32_t{st->SessionReceipts});
        return code::Ok;
    });
}

} // namespace kelvo
