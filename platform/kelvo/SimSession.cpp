// The simulated register's session: opened by OpenSession or by the first
// receipt, it stays open until a Z report closes it. The receipts' amounts
// are followed into the session's totals; the reports print their text
// into the print record. The session's opening and closing reports and the
// calculation-state report are the FN's documents (SimFN's store), which
// also counts the documents not yet confirmed. The model identifier and the key-update
// answers can be set by configuration, to try the pages that depend on them.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimFN.h"
#include "platform/rtl/Config.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kelvo {

namespace {

constexpr int SessionAlreadyOpen = 0x3C;
constexpr int ModelIdParam = 32;

namespace type {
// The numbers are the first index into the arrays of SessionTotals, and OpenCheck stores the
// CheckType property as one of them without conversion, so they must keep matching it.
constexpr int Sale = 0;
constexpr int Buy = 1;
constexpr int ReturnSale = 2;
constexpr int ReturnBuy = 3;
} // namespace type

// Rounds to whole kopecks, halves away from zero, before scaling to Currency's own units, so
// totals add up without fractions of a kopeck: 12.346 becomes 1235 kopecks, that is 12.35.
Currency Kopecks(double value)
{
    return Currency::FromCount(static_cast<int64_t>(std::llround(value * 100)) * (Currency::Scale / 100));
}

Currency Amount(const PropertyBag& p, com::DispId id)
{
    return Kopecks(p.Value(id).AsCurrency().ToDouble());
}

// The whole text must be a number that fits an int. from_chars accepts a minus but no leading
// blank or plus, so "254" gives 254 while "+254" and "254x" count as not set.
std::optional<int> ConfigInt(std::string_view name)
{
    const std::optional<std::string> text = rtl::ConfigValue(name);
    if (!text)
        return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;   // a value that is no number is not used
    return value;
}

bool ReceiptIsOpen(const PropertyBag& p)
{
    return p.Int(prop::ECRMode) == mode::DocumentOpen;
}

// An open receipt and a session past 24 hours both count as an open session.
bool SessionIsOpen(const PropertyBag& p)
{
    const int m = p.Int(prop::ECRMode);
    return m == mode::SessionOpen || m == mode::SessionOver24h || m == mode::DocumentOpen;
}

// Every document the register makes.
void NewDocument(PropertyBag& p, SimSessionModel& m)
{
    p.Set(prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1});
    ++m.DocumentsTotal;
}

// Turns the department number, counted from 1, into an array index. A number out of range falls to
// the first department: both 1 and 0 give index 0.
int Department(const PropertyBag& p)
{
    const int department = p.Int(prop::Department);
    return department >= 1 && department <= session::Departments ? department - 1 : 0;
}

// The item goes into the open receipt's totals only; the session gets it when CloseReceipt adds
// them. The item's type also replaces the one OpenCheck set, and AddStorno, AddAdjustment and
// CloseReceipt then work on that type.
void AddItem(SimDriver& s, SimSessionModel& m, int receiptType)
{
    PropertyBag& p = s.Props();
    const Currency amount = Kopecks(p.Value(prop::Price).AsCurrency().ToDouble() * p.Value(prop::Quantity).AsDouble());
    SessionTotals& r = m.Receipt;
    m.ReceiptType = receiptType;
    const int department = Department(p);
    r.Departments[receiptType][department] += amount;
    ++r.Items[receiptType][department];
    for (com::DispId tax : {prop::Tax1, prop::Tax2, prop::Tax3, prop::Tax4}) {
        // Each tax property names a group from 1, and a number outside the range adds nothing. The
        // group collects the taxed amount itself, not the tax on it.
        const int group = p.Int(tax);
        if (group >= 1 && group <= session::TaxGroups)
            r.Taxes[receiptType][group - 1] += amount;
    }
}

// A storno has no type of its own, so it is booked under ReceiptType as the last item or OpenCheck
// left it, in the department the properties name now.
void AddStorno(SimDriver& s, SimSessionModel& m)
{
    PropertyBag& p = s.Props();
    const Currency amount = Kopecks(p.Value(prop::Price).AsCurrency().ToDouble() * p.Value(prop::Quantity).AsDouble());
    m.Receipt.Departments[m.ReceiptType][Department(p)] -= amount;
    ++m.Receipt.Stornos[m.ReceiptType];
}

// Discounts are kept as positive sums, since Turnover subtracts them. A storno takes its value
// back off the same sum: a charge of 10 and a storno of 4 leave 6.
void AddAdjustment(SimDriver& s, SimSessionModel& m, bool charge, bool storno)
{
    const Currency value = Amount(s.Props(), prop::Summ1);
    Currency& kept = charge ? m.Receipt.Charges[m.ReceiptType] : m.Receipt.Discounts[m.ReceiptType];
    kept += storno ? -value : value;
}

// The order matters: the percentage discount is taken from the turnover after the receipt's
// earlier discounts and charges, and the receipt must be complete, its count included, before
// Session.Add and the reset that follows. With a turnover of 200 and DiscountOnCheck 10, Discounts
// grows by 20.
void CloseReceipt(SimDriver& s, SimSessionModel& m)
{
    PropertyBag& p = s.Props();
    SessionTotals& r = m.Receipt;
    const int t = m.ReceiptType;
    const double percent = p.Value(prop::DiscountOnCheck).AsDouble();
    if (percent > 0)
        r.Discounts[t] += Kopecks(r.Turnover(t).ToDouble() * percent / 100);
    // One property for each payment type, in index order; session::PaymentTypes must not exceed
    // the length of this array.
    const com::DispId sums[] = {prop::Summ1, prop::Summ2, prop::Summ3, prop::Summ4};
    for (int i = 0; i < session::PaymentTypes; ++i)
        r.Payments[t][i] += Amount(p, sums[i]);
    // Change is given in cash, so it comes off payment type 0: 500 handed over with 120 change
    // books 380. Sales and returned purchases bring that cash into the drawer; purchases and
    // returned sales take it out.
    const Currency change = Amount(p, prop::Change);
    r.Payments[t][0] -= change;
    const Currency cash = Amount(p, prop::Summ1) - change;
    m.Cash += t == type::Sale || t == type::ReturnBuy ? cash : -cash;
    ++r.Receipts[t];
    m.Session.Add(r);
    r = SessionTotals{};
    ++m.ReceiptsTotal;
    // The receipt's document number was given when it opened.
    ++m.DocumentsTotal;
}

// With intoBuffer the text is kept for PrintZReportFromBuffer instead of being printed, but the
// session closes just the same. Cash, DocumentsTotal and ReceiptsTotal run on across sessions, as
// only Session is cleared.
int ZReport(SimDriver& s, SimSessionModel& m, FNModel& fn, bool intoBuffer)
{
    PropertyBag& p = s.Props();
    RestoreSession(p, fn);
    if (ReceiptIsOpen(p))
        return code::ReceiptOpen;
    if (intoBuffer && !m.ZBuffer.empty())
        return code::NotInThisMode;   // the waiting report is printed first
    // The text is made before anything is cleared or counted, so it is built from the totals and
    // counters as they stood before this report.
    std::vector<std::string> text = XReportText(p, m, true);
    if (intoBuffer)
        m.ZBuffer = std::move(text);
    else
        Print(m, text);
    m.Session = SessionTotals{};
    ++m.ZReports;
    NewDocument(p, m);
    StoreSessionClosed(p, fn);
    SetMode(p, mode::SessionClosed);
    p.Set(prop::FNSessionState, int32_t{0});
    return code::Ok;
}

// A report that prints the text and changes nothing.
SimDriver::Handler PrintingReport(const SessionModel& model,
                                  std::vector<std::string> (*text)(const PropertyBag&, const SimSessionModel&))
{
    // The handler holds the shared model, so the model outlives the install call. The text comes
    // through a plain function pointer, which only a function or a lambda without captures fits.
    return [model, text](SimDriver& s) {
        if (ReceiptIsOpen(s.Props()))
            return code::ReceiptOpen;
        Print(*model, text(s.Props(), *model));
        return code::Ok;
    };
}

void InstallSessionReports(SimDriver& sim, const SessionModel& model, const std::shared_ptr<FNModel>& fn)
{
    sim.Handle(method::OpenSession, [model, fn](SimDriver& s) {
        PropertyBag& p = s.Props();
        RestoreSession(p, *fn);
        // Tested before SessionIsOpen, which is true for an open receipt too; the other way round
        // the caller would get SessionAlreadyOpen instead of ReceiptOpen.
        if (ReceiptIsOpen(p))
            return code::ReceiptOpen;
        if (SessionIsOpen(p))
            return SessionAlreadyOpen;
        OpenSessionIfClosed(p);
        NewDocument(p, *model);
        StoreSessionOpened(p, *fn);
        // Opening a session updates the OKP keys.
        p.Set({{prop::UpdateKeysResultCode, 0}, {prop::UpdateKeysStatus, int32_t{fn::UpdatedKeys << 2}}});
        Print(*model, SessionOpenText(p));
        return code::Ok;
    });
    sim.Handle(method::PrintReportWithCleaning, [model, fn](SimDriver& s) { return ZReport(s, *model, *fn, false); });
    sim.Handle(method::PrintZReportInBuffer, [model, fn](SimDriver& s) { return ZReport(s, *model, *fn, true); });
    sim.Handle(method::PrintZReportFromBuffer, [model](SimDriver& s) {
        if (ReceiptIsOpen(s.Props()))
            return code::ReceiptOpen;
        if (model->ZBuffer.empty())
            return code::NoMoreData;
        Print(*model, model->ZBuffer);
        // Emptying the buffer lets PrintZReportInBuffer take the next report; a second call here
        // answers NoMoreData.
        model->ZBuffer.clear();
        return code::Ok;
    });
    sim.Handle(method::PrintReportWithoutCleaning,
               PrintingReport(model, [](const PropertyBag& p, const SimSessionModel& m) {
                   return XReportText(p, m, false);
               }));
    sim.Handle(method::PrintDepartmentReport, PrintingReport(model, [](const PropertyBag&, const SimSessionModel& m) {
                   return DepartmentReportText(m);
               }));
    sim.Handle(method::PrintTaxReport, PrintingReport(model, [](const PropertyBag&, const SimSessionModel& m) {
                   return TaxReportText(m);
               }));
    sim.Handle(method::PrintCashierReport, PrintingReport(model, CashierReportText));
    sim.Handle(method::PrintHourlyReport, PrintingReport(model, HourlyReportText));
    sim.Handle(method::PrintWareReport, PrintingReport(model, [](const PropertyBag&, const SimSessionModel& m) {
                   return WareReportText(m);
               }));

    sim.Handle(method::FNBuildCalculationStateReport, [model, fn](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (ReceiptIsOpen(p))
            return code::ReceiptOpen;
        NewDocument(p, *model);
        const FNDocument& report = StoreCalculationReport(*fn);
        // A TDateTime counts days, with the time of day as the fraction: 45000.75 splits into the
        // date 45000 and the time 0.75, which is 18:00.
        const double day = std::floor(report.FirstUnconfirmed.Value);
        p.Set({
            {prop::DocumentNumber, static_cast<int32_t>(report.Number)},
            {prop::FiscalSign, static_cast<int32_t>(report.FiscalSign)},
            {prop::DocumentCount, int32_t{report.UnconfirmedCount}},
            {prop::Date, TDateTime(day)},
            {prop::Time, TDateTime(report.FirstUnconfirmed.Value - day)},
        });
        Print(*model, {"ОТЧЁТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЁТОВ",
                       "НЕПОДТВЕРЖДЁННЫХ ДОКУМЕНТОВ: " + std::to_string(report.UnconfirmedCount),
                       "ФД: " + std::to_string(report.Number)});
        return code::Ok;
    });
    // The register's registers already follow the FN's counters.
    sim.Handle(method::FNCountersSync, [](SimDriver&) { return code::Ok; });
}

// These handlers only keep the books: each updates the model and answers Ok, leaving the driver's
// properties unchanged.
void FollowReceipts(SimDriver& sim, const SessionModel& model)
{
    const std::pair<com::DispId, int> items[] = {
        {method::Sale, type::Sale},
        {method::SaleEx, type::Sale},
        {method::Buy, type::Buy},
        {method::ReturnSale, type::ReturnSale},
        {method::ReturnBuy, type::ReturnBuy},
    };
    for (auto [op, receiptType] : items)
        sim.Extend(op, [model, receiptType = receiptType](SimDriver& s) {
            AddItem(s, *model, receiptType);
            return code::Ok;
        });
    sim.Extend(method::Storno, [model](SimDriver& s) {
        AddStorno(s, *model);
        return code::Ok;
    });
    const std::pair<com::DispId, std::pair<bool, bool>> adjustments[] = {
        {method::Charge, {true, false}},
        {method::StornoCharge, {true, true}},
        {method::Discount, {false, false}},
        {method::StornoDiscount, {false, true}},
    };
    for (auto [op, kind] : adjustments)
        sim.Extend(op, [model, kind = kind](SimDriver& s) {
            AddAdjustment(s, *model, kind.first, kind.second);
            return code::Ok;
        });
    sim.Extend(method::OpenCheck, [model](SimDriver& s) {
        model->ReceiptType = s.Props().Int(prop::CheckType);
        return code::Ok;
    });
    for (com::DispId op : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckEx, method::CloseCheckBel})
        sim.Extend(op, [model](SimDriver& s) {
            CloseReceipt(s, *model);
            return code::Ok;
        });
    // The receipt's totals are dropped, so none of its amounts reach the session or the cash; only
    // the cancelled count and the document total rise.
    for (com::DispId op : {method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(op, [model](SimDriver&) {
            model->Receipt = SessionTotals{};
            ++model->Session.Cancelled;
            ++model->DocumentsTotal;
            return code::Ok;
        });
    // Cash put in or taken out belongs to no receipt, so it goes straight to the session's totals
    // and the cash, and cancelling a receipt does not touch it.
    for (bool income : {true, false})
        sim.Extend(income ? method::CashIncome : method::CashOutcome, [model, income](SimDriver& s) {
            SimSessionModel& m = *model;
            const Currency value = Amount(s.Props(), prop::Summ1);
            if (income) {
                ++m.Session.CashIns;
                m.Session.CashIn += value;
                m.Cash += value;
            } else {
                ++m.Session.CashOuts;
                m.Session.CashOut += value;
                m.Cash -= value;
            }
            ++m.DocumentsTotal;
            return code::Ok;
        });
}

void InstallConfiguredModel(SimDriver& sim)
{
    // Read once, when the driver object is made: KELVO_SIMMODELID=254 plays
    // the register that reports key updates.
    if (const std::optional<int> id = ConfigInt("SimModelID")) {
        auto model = [id = *id](SimDriver& s) {
            PropertyBag& p = s.Props();
            if (p.Int(prop::ModelParamNumber) == ModelIdParam)
                p.Set(prop::ModelParamValue, int32_t{id});
            return code::Ok;
        };
        sim.Extend(method::ReadModelParamValue, model);
        sim.Extend(method::ReadModelParam, model);
    }
    const std::optional<int> result = ConfigInt("SimUpdateKeysResultCode");
    const std::optional<int> status = ConfigInt("SimUpdateKeysStatus");
    if (!result && !status)
        return;
    // Either value may be configured alone, and then this handler leaves the other as it is. A
    // status query writes the configured ones each time, over those OpenSession set.
    auto keys = [result, status](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (result)
            p.Set(prop::UpdateKeysResultCode, int32_t{*result});
        if (status)
            p.Set(prop::UpdateKeysStatus, int32_t{*status});
        return code::Ok;
    };
    sim.Extend(method::GetShortECRStatus, keys);
    sim.Extend(method::GetECRStatus, keys);
}

} // namespace

// CloseReceipt resets the receipt right after this call, so a field added to SessionTotals must be
// summed here too, or the receipt's share of it is lost.
void SessionTotals::Add(const SessionTotals& o)
{
    for (int t = 0; t < session::ReceiptTypes; ++t) {
        for (int d = 0; d < session::Departments; ++d) {
            Departments[t][d] += o.Departments[t][d];
            Items[t][d] += o.Items[t][d];
        }
        for (int i = 0; i < session::PaymentTypes; ++i)
            Payments[t][i] += o.Payments[t][i];
        for (int i = 0; i < session::TaxGroups; ++i)
            Taxes[t][i] += o.Taxes[t][i];
        Discounts[t] += o.Discounts[t];
        Charges[t] += o.Charges[t];
        Stornos[t] += o.Stornos[t];
        Receipts[t] += o.Receipts[t];
    }
    Cancelled += o.Cancelled;
    CashIns += o.CashIns;
    CashOuts += o.CashOuts;
    CashIn += o.CashIn;
    CashOut += o.CashOut;
}

// Departments of 300 and 200 with a discount of 50 and a charge of 10 give 460.
Currency SessionTotals::Turnover(int t) const
{
    Currency total;
    for (const Currency& amount : Departments[t])
        total += amount;
    return total - Discounts[t] + Charges[t];
}

void Print(SimSessionModel& m, const std::vector<std::string>& lines)
{
    m.PrintRecord.insert(m.PrintRecord.end(), lines.begin(), lines.end());
}

// Each call makes a fresh model that the installed handlers share, so a receipt booked by one
// handler is seen by the reports of another. It lives as long as a handler holds it.
void InstallSession(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    auto model = std::make_shared<SimSessionModel>();
    InstallSessionReports(sim, model, fn);
    FollowReceipts(sim, model);
    InstallTotalizers(sim, model);
    InstallPortLock(sim);
    InstallTextPrinting(sim, model);
    InstallConfiguredModel(sim);
    InstallService(sim, model);
    InstallFNDocuments(sim, fn);
    InstallFNTags(sim, fn);
    InstallFNCorrection(sim, fn);
    InstallTags(sim, fn);
    InstallOFD(sim, model, fn);
    InstallFNArchive(sim, fn);
    InstallOFDUnsent(sim, fn);
}

} // namespace kelvo
