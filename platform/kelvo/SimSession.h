#pragma once
// The simulated register's session: what the receipts of an open session
// add up to (per department, payment type and tax), the documents it made,
// and the print record its reports print into. Shared by the session's
// handlers (SimSession), the report texts (SimPrintRecord) and the
// registers (SimTotalizers); the receipts themselves stay SimReceipt's.

#include "platform/kelvo/SimDriver.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace session {
inline constexpr int ReceiptTypes = 4;    // sale, purchase, sale return, purchase return
inline constexpr int Departments = 16;
inline constexpr int PaymentTypes = 4;
inline constexpr int TaxGroups = 4;
} // namespace session

// What receipts add up to, per receipt type.
struct SessionTotals {
    template <class T, int N>
    using PerType = std::array<std::array<T, N>, session::ReceiptTypes>;

    PerType<Currency, session::Departments> Departments{};
    PerType<int, session::Departments> Items{};
    PerType<Currency, session::PaymentTypes> Payments{};
    PerType<Currency, session::TaxGroups> Taxes{};
    std::array<Currency, session::ReceiptTypes> Discounts{};
    std::array<Currency, session::ReceiptTypes> Charges{};
    std::array<int, session::ReceiptTypes> Stornos{};
    std::array<int, session::ReceiptTypes> Receipts{};
    int Cancelled = 0;
    int CashIns = 0;
    int CashOuts = 0;
    Currency CashIn;
    Currency CashOut;

    void Add(const SessionTotals& other);
    // The receipt totals of one type (items less storno, discounts, charges).
    Currency Turnover(int type) const;
};

struct SimSessionModel {
    // The session's totals; a Z report clears them.
    SessionTotals Session;
    // The receipt being built, added to the session when it closes.
    SessionTotals Receipt;
    int ReceiptType = 0;
    // Since the register was made.
    int DocumentsTotal = 70000;
    int ReceiptsTotal = 65530;
    int ZReports = 41;
    Currency Cash = Currency::FromCount(int64_t{10000} * Currency::Scale);
    // Every line the reports printed, oldest first.
    std::vector<std::string> PrintRecord;
    // A Z report taken into the buffer and not yet printed.
    std::vector<std::string> ZBuffer;
};

using SessionModel = std::shared_ptr<SimSessionModel>;

// The report texts, printed into the model's print record.
std::vector<std::string> XReportText(const PropertyBag& p, const SimSessionModel& m, bool cleaning);
std::vector<std::string> DepartmentReportText(const SimSessionModel& m);
std::vector<std::string> TaxReportText(const SimSessionModel& m);
std::vector<std::string> CashierReportText(const PropertyBag& p, const SimSessionModel& m);
std::vector<std::string> HourlyReportText(const PropertyBag& p, const SimSessionModel& m);
std::vector<std::string> WareReportText(const SimSessionModel& m);
std::vector<std::string> SessionOpenText(const PropertyBag& p);
void Print(SimSessionModel& m, const std::vector<std::string>& lines);

// Registers: operation registers (counts), cash registers (amounts), the
// extended cash registers.
void InstallTotalizers(SimDriver& sim, const SessionModel& model);
// One lock per port across processes; the drawers.
void InstallPortLock(SimDriver& sim);
// The clock, programming, resets and reboot, and the receipt database.
void InstallService(SimDriver& sim, const SessionModel& model);
// The receipt database; the receipts closed from now on join it, dated by
// the register's clock.
void InstallReceiptDB(SimDriver& sim, const SessionModel& model, std::function<TDateTime()> clock);
// Text printing into the print record, its buffer, the test run.
void InstallTextPrinting(SimDriver& sim, const SessionModel& model);
// The FN's exchange with the operator: the queue, the tickets, the printed
// confirmation.
void InstallOFD(SimDriver& sim, const SessionModel& session, const std::shared_ptr<FNModel>& fn);
// Reading documents of the store into an archive file.
void InstallFNArchive(SimDriver& sim, const std::shared_ptr<FNModel>& fn);
// The documents waiting for the OFD, sent while the exchange runs.
void InstallOFDUnsent(SimDriver& sim, const std::shared_ptr<FNModel>& fn);

} // namespace kelvo
