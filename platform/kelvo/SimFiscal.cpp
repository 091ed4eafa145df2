// The simulated fiscal storage: in fiscal mode, its exchange state; its
// documents, sessions and registrations are SimFN's.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

// Seeds the property bag with the starting values of the fiscal storage, then registers two
// queries that answer with zeros. The handlers write their answers only when called; until then
// their properties hold whatever was there before.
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

    // Every property of the answer is written on each call, so a number left by an earlier command
    // cannot pass for part of it.
    sim.Handle(method::FNGetInfoExchangeStatus, [](SimDriver& s) {
        s.Props().Set({{prop::InfoExchangeStatus, 0}, {prop::MessageState, 0}, {prop::MessageCount, 0},
                       {prop::DocumentNumber, 0}});
        return code::Ok;
    });
    sim.Handle(method::FNGetUnconfirmedDocCount, [](SimDriver& s) {
        s.Props().Set(prop::DocumentCount, 0);
        return code::Ok;
    });
}

} // namespace kelvo
