/*
 * Posts text events on named channels and checks when, where and to whom they are delivered. A
 * post only queues the message; the handler runs later, when the GUI thread processes events. The
 * bus is one object for the whole process, so subscriptions must not outlast a test: a subscriber
 * is either removed explicitly or destroyed. Both ways also discard messages already queued for
 * it.
 */
#include "platform/vcl/EventBus.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <memory>
#include <thread>

namespace {

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    static void Pump() { QCoreApplication::processEvents(); }
    vcl::EventBus& Bus() { return vcl::EventBus::Instance(); }
};

TEST_F(EventBusTest, OneBusPerProcess)
{
    EXPECT_EQ(&vcl::EventBus::Instance(), &Bus());
}

TEST_F(EventBusTest, PostsFromAWorkerArriveQueuedOnTheGuiThreadInOrder)
{
    QObject subscriber;
    QStringList got;
    bool onGui = true;
    Bus().subscribe("ReadEvent", &subscriber, [&](const QString& text) {
        got << text;
        onGui = onGui && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // Nothing is posted on this channel, so an "other" entry in the list would mean that channels
    // are mixed up.
    Bus().subscribe("Other", &subscriber, [&](const QString& text) { got << "other " + text; });
    std::thread worker([this] {
        for (int n = 1; n <= 3; ++n)
            Bus().post("ReadEvent", QString::number(n));
    });
    // Joining first ensures that all three posts are done, so the empty list below shows queued
    // delivery and not a slow worker.
    worker.join();
    // Nothing is delivered inside the post.
    EXPECT_TRUE(got.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, QStringList({"1", "2", "3"}));
    EXPECT_TRUE(onGui);
    Bus().unsubscribe(&subscriber);
}

TEST_F(EventBusTest, DestroyedSubscriberIsDroppedWithItsQueuedMessages)
{
    int calls = 0;
    auto subscriber = std::make_unique<QObject>();
    Bus().subscribe("ReadEvent", subscriber.get(), [&calls](const QString&) { ++calls; });
    Bus().post("ReadEvent", "1");
    // Message 1 is still queued at this point. Running its handler later would act for a
    // subscriber that no longer exists.
    subscriber.reset();
    Bus().post("ReadEvent", "2");
    Pump();
    Pump();
    EXPECT_EQ(calls, 0);
}

TEST_F(EventBusTest, UnsubscribedObjectGetsNothingMoreWhileOthersDo)
{
    QObject left;
    QObject stays;
    QStringList got;
    Bus().subscribe("ReadEvent", &left, [&got](const QString& text) { got << "left " + text; });
    Bus().subscribe("ReadEvent", &stays, [&got](const QString& text) { got << "stays " + text; });
    Bus().post("ReadEvent", "1");
    Bus().unsubscribe(&left);
    Bus().post("ReadEvent", "2");
    Pump();
    // "left 1" is missing although it was posted before the unsubscribe, because delivery had not
    // happened yet.
    EXPECT_EQ(got, QStringList({"stays 1", "stays 2"}));
    Bus().unsubscribe(&stays);
}

} // namespace
