// The simulated register's receipt database queried by session (the
// storage's documents in TLV form are SimFNDocuments', the notifications
// SimMarking's). The reading ends with -41, no more documents.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"

#include <memory>

namespace kelvo {

namespace {

struct Documents {
    // The receipt-database query: documents still to come.
    bool QueryOpen = false;
    int QueryLeft = 0;
};

} // namespace

void InstallDocuments(SimDriver& sim)
{
    auto state = std::make_shared<Documents>();

    sim.Handle(method::DBQueryDocumentsInSession, [state](SimDriver&) {
        state->QueryOpen = true;
        state->QueryLeft = 3;
        return code::Ok;
    });
    auto next = [state](SimDriver& s) {
        if (!state->QueryOpen || state->QueryLeft == 0)
            return code::NoMoreDocuments;
        PropertyBag& p = s.Props();
        int index = 3 - state->QueryLeft--;
        p.Set({{prop::DBDocType, 1 + index % 4},
               {prop::DocumentNumber, 1200 + index},
               {prop::Summ1, Currency::FromCount(125000 + index * 10000)}});
        return code::Ok;
    };
    sim.Handle(method::DBGetNextDocument, next);
    sim.Handle(method::DBPrintNextDocument, next);
    sim.HandleLocal(method::ClearResult, [state](SimDriver&) {
        state->QueryOpen = false;
        return code::Ok;
    });
}

} // namespace kelvo
