// The simulated register's fiscal memory and EKLZ, as the registers before
// the fiscal storage keep them: fiscalisations under the tax inspector's
// password, their parameters by number, the fiscal-memory reports and the
// EKLZ short reports. The inspector's passwords are kept in memory only.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// Bounds the records and also gives the count of free registrations reported after each one.
constexpr int FiscalizationsInMemory = 16;
// The fiscal memory's answers: no such record, no fiscalisations left.
constexpr int NoRecord = 0x33;
// Returned beside the named result codes from the same lambdas, whose deduced return type needs
// all of them to be of one type.
constexpr int MemoryFull = 0x14;

// Filled by position in the Fiscalization handler, so the order of the fields matters.
struct Fiscalization {
    int NewPassword;
    std::string RNM;
    std::string INN;
    int Session;
    TDateTime Date;
};

// One instance is shared by the handlers that need it; records are only ever added, and a record's
// number is its index plus one.
struct TaxMemory {
    std::vector<Fiscalization> Records;
    // Set or cleared by each fiscal report and cleared by the interrupt command.
    bool FullReport = false;
};

// An empty text is refused too. The numbers stay strings, so their leading zeros survive.
bool Digits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The range runs from session 1 to the current one, and at least to 1: a SessionNumber of 0 gives
// 1 to 1. It starts on the day of the first fiscalisation, or on a fixed day when there is none.
void SetRange(PropertyBag& p, const TaxMemory& memory)
{
    const int last = std::max(p.Int(prop::SessionNumber), 1);
    p.Set(prop::FirstSessionNumber, 1);
    p.Set(prop::LastSessionNumber, last);
    p.Set(prop::FirstSessionDate,
          memory.Records.empty() ? CalendarDay(2024, 1, 9) : memory.Records.front().Date);
    p.Set(prop::LastSessionDate, RegisterNow());
}

// Sums that grow with the sessions the range covers.
void SetShortReport(PropertyBag& p, int sessions)
{
    // The figures are hundredths, brought to Currency's own units: three sessions give 1254350 * 3
    // = 3763050, or 37630.50. Multiplying before dividing keeps the fraction, and the 64-bit
    // figures keep the product from being computed in int.
    const int64_t scale = Currency::Scale;
    p.Set(prop::Summ1, Currency::FromCount(int64_t{1254350} * sessions * scale / 100));
    p.Set(prop::Summ2, Currency::FromCount(int64_t{183020} * sessions * scale / 100));
    p.Set(prop::Summ3, Currency::FromCount(int64_t{21500} * sessions * scale / 100));
    p.Set(prop::Summ4, Currency::FromCount(int64_t{4990} * sessions * scale / 100));
}

} // namespace

void InstallTaxOfficer(SimDriver& sim)
{
    auto memory = std::make_shared<TaxMemory>();
    sim.Handle(method::Fiscalization, [memory](SimDriver& s) {
        PropertyBag& p = s.Props();
        // Tested before the numbers, so a full memory gives this answer even for bad input. The
        // sixteenth record is taken, the seventeenth is not.
        if (static_cast<int>(memory->Records.size()) >= FiscalizationsInMemory)
            return MemoryFull;
        if (!Digits(p.Str(prop::RNM)) || !Digits(p.Str(prop::INN)))
            return code::IncorrectOperation;
        // Taken once, so that the record and the Date property hold the same moment.
        const TDateTime now = RegisterNow();
        memory->Records.push_back(
            {p.Int(prop::NewPasswordTI), p.Str(prop::RNM), p.Str(prop::INN), p.Int(prop::SessionNumber), now});
        // Read after the record is added: the first one gets number 1 and leaves 15 free.
        p.Set(prop::RegistrationNumber, static_cast<int>(memory->Records.size()));
        p.Set(prop::FreeRegistration, FiscalizationsInMemory - static_cast<int>(memory->Records.size()));
        p.Set(prop::Date, now);
        // The register takes the inspector's password as entered.
        p.Set(prop::EnteredTaxPassword, p.Int(prop::Password));
        return code::Ok;
    });
    sim.Handle(method::GetFiscalizationParameters, [memory](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int number = p.Int(prop::RegistrationNumber);
        // Both ends are checked before the cast below, where zero or a negative number would turn
        // into a huge index.
        if (number < 1 || number > static_cast<int>(memory->Records.size()))
            return NoRecord;
        const Fiscalization& r = memory->Records[static_cast<size_t>(number - 1)];
        p.Set(prop::NewPasswordTI, r.NewPassword);
        p.Set(prop::RNM, r.RNM);
        p.Set(prop::INN, r.INN);
        p.Set(prop::SessionNumber, r.Session);
        p.Set(prop::Date, r.Date);
        return code::Ok;
    });
    sim.Handle(method::GetRangeDatesAndSessions, [memory](SimDriver& s) {
        SetRange(s.Props(), *memory);
        return code::Ok;
    });
    // Both reports share one handler: it sets the range properties from the memory and does not
    // read the bounds the caller gave.
    for (const com::DispId report : {method::FiscalReportForDatesRange, method::FiscalReportForSessionRange})
        sim.Handle(report, [memory](SimDriver& s) {
            memory->FullReport = s.Props().Bool(prop::ReportType);
            SetRange(s.Props(), *memory);
            return code::Ok;
        });
    sim.Handle(method::InterruptFullReport, [memory](SimDriver&) {
        // Works once for each full report: a second call, or one after a short report, is refused.
        if (!memory->FullReport)
            return code::IncorrectOperation;
        memory->FullReport = false;
        return code::Ok;
    });
    sim.Handle(method::GetShortReportInSessionRange, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int first = p.Int(prop::FirstSessionNumber);
        const int last = p.Int(prop::LastSessionNumber);
        // Both ends count, so sessions 3 to 5 make three.
        if (first < 1 || last < first)
            return NoRecord;
        SetShortReport(p, last - first + 1);
        return code::Ok;
    });
    sim.Handle(method::GetShortReportInDatesRange, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        const double first = p.Value(prop::FirstSessionDate).AsDate().Value;
        const double last = p.Value(prop::LastSessionDate).AsDate().Value;
        if (last < first)
            return NoRecord;
        // Dates are counted in days, and any part of a day is dropped: the 1st to the 3rd gives 3,
        // and one same day gives 1. Each day then stands for one session.
        const int days = static_cast<int>(last - first) + 1;
        p.Set(prop::FirstSessionNumber, 1);
        p.Set(prop::LastSessionNumber, days);
        SetShortReport(p, days);
        return code::Ok;
    });
    sim.Handle(method::ReadEKLZActivizationParams, [memory](SimDriver& s) {
        PropertyBag& p = s.Props();
        // Only the first registration has activation parameters, and their date is the one
        // SetRange starts from.
        if (p.Int(prop::RegistrationNumber) != 1)
            return NoRecord;
        p.Set(prop::Date, memory->Records.empty() ? CalendarDay(2024, 1, 9) : memory->Records.front().Date);
        p.Set(prop::SessionNumber, 1);
        p.Set(prop::EKLZNumber, std::string("0012345678"));
        return code::Ok;
    });
}

} // namespace kelvo
