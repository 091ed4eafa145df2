/*
 * Delivers posted texts through Qt's queued calls. post walks the subscriptions under FLock and
 * queues one call for each match; the handler runs later without the lock, so it may itself post
 * or subscribe. The Active flag, shared by a subscription and its queued calls, lets unsubscribe
 * cancel those still waiting.
 */
#include "platform/vcl/EventBus.h"

#include "platform/vcl/Guard.h"

#include <QMetaObject>

#include <algorithm>

namespace vcl {

EventBus& EventBus::Instance()
{
    static EventBus* const bus = new EventBus;
    return *bus;
}

void EventBus::post(const QString& Channel, const QString& Text)
{
    std::lock_guard guard(FLock);
    for (const TSubscription& s : FSubscriptions) {
        if (s.Channel != Channel)
            continue;
        // Queued while FLock is held: a subscriber being destroyed waits for the lock in
        // unsubscribe, so its pointer stays valid here.
        QMetaObject::invokeMethod(
            s.Subscriber,
            [handler = s.Handler, active = s.Active, Text] {
                if (*active)
                    Guard([&handler, &Text] { (*handler)(Text); });
            },
            Qt::QueuedConnection);
    }
}

void EventBus::subscribe(const QString& Channel, QObject* Subscriber, THandler Handler)
{
    if (!Subscriber || !Handler)
        return;
    bool known = false;
    {
        std::lock_guard guard(FLock);
        known = std::any_of(FSubscriptions.begin(), FSubscriptions.end(),
                            [Subscriber](const TSubscription& s) { return s.Subscriber == Subscriber; });
        // Duplicates are kept: subscribing twice to a channel delivers each text twice.
        FSubscriptions.push_back({Channel, Subscriber, std::make_shared<const THandler>(std::move(Handler)),
                                  std::make_shared<std::atomic<bool>>(true)});
    }
    // Before the object's memory goes, and before its queued messages do.
    if (!known)
        QObject::connect(Subscriber, &QObject::destroyed, [this, Subscriber] { unsubscribe(Subscriber); });
}

void EventBus::unsubscribe(QObject* Subscriber)
{
    std::lock_guard guard(FLock);
    const auto gone = std::remove_if(FSubscriptions.begin(), FSubscriptions.end(), [Subscriber](TSubscription& s) {
        if (s.Subscriber != Subscriber)
            return false;
        *s.Active = false;
        return true;
    });
    // Queued calls hold their own shares of the handler and flag, so erasing is harmless to them.
    FSubscriptions.erase(gone, FSubscriptions.end());
}

} // namespace vcl
