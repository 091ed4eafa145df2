// The simulated fiscal storage: in fiscal mode, its session and exchange
// state, its validity and the result of its registration.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

namespace {

constexpr int LastDocument = 1207;

} // namespace

void InstallFiscal(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    p.Set({
        {prop::FNLifeState, 3},          // fiscal mode
        {prop::FNCurrentDocument, 0},
        {prop::FNDocumentData, 0},
        {prop::FNSessionState, 0},
        {prop::FNWarningFlags, 0},
        {prop::FN30DayResource, 0},
        {prop::FN5YearResource, 0},
        {prop::TaxType, 1},
        {prop::WorkMode, 0},
        {prop::WorkModeEx, 0},
        {prop::RegistrationReasonCode, 0},
        {prop::INNOFD, "7704211201"},
        {prop::FNOSUSupportStatus, 1},
    });

    sim.Handle(method::FNGetStatus, [](SimDriver& s) {
        s.Props().Set(prop::DocumentNumber, LastDocument);
        return code::Ok;
    });
    sim.Handle(method::FNGetExpirationTime, [](SimDriver& s) {
        s.Props().Set({{prop::Date, CalendarDay(2028, 6, 30)}, {prop::RegistrationNumber, 1}, {prop::FreeRegistration, 29}});
        return code::Ok;
    });
    sim.Handle(method::FNGetInfoExchangeStatus, [](SimDriver& s) {
        s.Props().Set({{prop::InfoExchangeStatus, 0}, {prop::MessageState, 0}, {prop::MessageCount, 0},
                       {prop::DocumentNumber, 0}});
        return code::Ok;
    });
    sim.Handle(method::FNGetUnconfirmedDocCount, [](SimDriver& s) {
        s.Props().Set(prop::DocumentCount, 0);
        return code::Ok;
    });
    sim.Handle(method::FNGetCurrentSessionParams, [](SimDriver& s) {
        PropertyBag& q = s.Props();
        q.Set(prop::ReceiptNumber, q.Int(prop::FNSessionState) ? 3 : 0);
        return code::Ok;
    });
    sim.Handle(method::FNGetFiscalizationResult, [](SimDriver& s) {
        s.Props().Set({{prop::Date, CalendarDay(2026, 2, 2)},
                       {prop::Time, TDateTime(0.5)},
                       {prop::DocumentNumber, 1},
                       {prop::FiscalSign, 1874631952},
                       {prop::RegistrationReasonCode, 0}});
        return code::Ok;
    });
}

} // namespace kelvo
