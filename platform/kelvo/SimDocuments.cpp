// The simulated register's stored documents: the fiscal storage's
// notifications and the receipt database queried by session (the storage's
// documents in TLV form are SimFNDocuments'). Each reading ends with the
// end code callers wait for (8 no more data, -41 no more documents).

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

    // No notifications are waiting in the simulated storage.
    sim.Handle(method::FNBeginReadNotifications, [](SimDriver& s) {
        s.Props().Set({{prop::NotificationCount, 0}, {prop::NotificationNumber, 0}, {prop::NotificationSize, 0}});
        return code::Ok;
    });
    sim.Handle(method::FNReadNotificationBlock, [](SimDriver&) { return code::NoMoreData; });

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
