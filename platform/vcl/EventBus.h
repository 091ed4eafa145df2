#pragma once
// The process's one event bus: a worker posts a text on a named channel and
// every subscriber of that channel receives it on the GUI thread, queued,
// after the post. A subscriber is a QObject living on the GUI thread; it is
// dropped when it is destroyed, and messages still queued for it are dropped
// with it.
//
//   vcl::EventBus::Instance().subscribe("ReadEvent", this, [this](const QString& text) { ... });
//   vcl::EventBus::Instance().post("ReadEvent", QString::number(n));   // any thread

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vcl {

class EventBus {
public:
    using THandler = std::function<void(const QString& Text)>;

    // Made on first use and never freed, so subscribers destroyed late in
    // the program's exit still find it.
    static EventBus& Instance();

    // Any thread; never waits for a subscriber.
    void post(const QString& Channel, const QString& Text);
    // Handler runs inside the guard on the subscriber's thread.
    void subscribe(const QString& Channel, QObject* Subscriber, THandler Handler);
    // Every channel of Subscriber; a message already queued for it is
    // dropped too.
    void unsubscribe(QObject* Subscriber);

private:
    EventBus() = default;

    struct TSubscription {
        QString Channel;
        QObject* Subscriber;
        std::shared_ptr<const THandler> Handler;
        // Cleared when the subscription ends: a message queued before is
        // dropped on arrival.
        std::shared_ptr<std::atomic<bool>> Active;
    };

    std::mutex FLock;
    std::vector<TSubscription> FSubscriptions;
};

} // namespace vcl
