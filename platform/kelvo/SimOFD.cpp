// The simulated fiscal storage's exchange with the fiscal-data operator:
// the documents of the store without the operator's ticket form the queue
// (their count, the first one's number and date, the status bits); every
// other document has its ticket, dated a little after the document, with
// an operator's fiscal sign of its own, and its confirmation prints.

#include "platform/kelvo/SimFN.h"
#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cmath>

namespace kelvo {

namespace {

// Status bit 1: a message waits to go to the operator.
constexpr int MessageWaiting = 0x02;
// The operator's fiscal sign is 18 bytes.
constexpr int OFDSignSize = 18;
// The ticket comes three minutes after the document.
constexpr double TicketDelay = 3.0 / (24 * 60);

void SetDateAndTime(PropertyBag& p, TDateTime value)
{
    const double day = std::floor(value.Value);
    p.Set({{prop::Date, TDateTime(day)}, {prop::Time, TDateTime(value.Value - day)}});
}

// The same bytes for the same document every time.
std::string OFDSign(const FNDocument& d)
{
    std::string sign;
    uint32_t x = d.FiscalSign ^ (d.Number * 2246822519U);
    for (int i = 0; i < OFDSignSize; ++i) {
        x = x * 1664525U + 1013904223U;
        sign += static_cast<char>(x >> 24);
    }
    return sign;
}

const FNDocument* Ticketed(const FNModel& model, const PropertyBag& p)
{
    const FNDocument* d = model.Find(static_cast<uint32_t>(p.Int(prop::DocumentNumber)));
    return d && d->Ticket ? d : nullptr;
}

} // namespace

void InstallOFD(SimDriver& sim, const SessionModel& session, const std::shared_ptr<FNModel>& fn)
{
    // The count and the first number are the FN model's; the bits and the
    // first one's date follow them.
    sim.Extend(method::FNGetInfoExchangeStatus, [fn](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* first = nullptr;
        for (const FNDocument& d : fn->Documents)
            if (!d.Ticket) {
                first = &d;
                break;
            }
        p.Set(prop::InfoExchangeStatus, int32_t{first ? MessageWaiting : 0});
        SetDateAndTime(p, first ? first->DateTime : TDateTime());
        return code::Ok;
    });
    sim.Handle(method::FNGetUnconfirmedDocCount, [fn](SimDriver& s) {
        int count = 0;
        for (const FNDocument& d : fn->Documents)
            count += d.Ticket ? 0 : 1;
        s.Props().Set(prop::DocumentCount, int32_t{count});
        return code::Ok;
    });
    sim.Handle(method::FNGetOFDTicketByDocNumber, [fn](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = Ticketed(*fn, p);
        if (!d)
            return fn::NoData;
        SetDateAndTime(p, TDateTime(d->DateTime.Value + TicketDelay));
        p.Set({{prop::FiscalSignOFD, rtl::BytesToUtf8(rtl::CodePage::Cp1251, OFDSign(*d))},
               {prop::DocumentNumber, static_cast<int32_t>(d->Number)}});
        return code::Ok;
    });
    sim.Handle(method::FNPrintOperatorConfirm, [fn, session](SimDriver& s) {
        const FNDocument* d = Ticketed(*fn, s.Props());
        if (!d)
            return fn::NoData;
        Print(*session, {"ПОДТВЕРЖДЕНИЕ ОПЕРАТОРА", "ФД: " + std::to_string(d->Number),
                         "ФП: " + std::to_string(d->FiscalSign), "КВИТАНЦИЯ ПОЛУЧЕНА"});
        return code::Ok;
    });
}

} // namespace kelvo
