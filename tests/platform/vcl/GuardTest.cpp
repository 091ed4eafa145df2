/*
 * Checks what happens to exceptions thrown by handlers connected through vcl::Connect, run through
 * vcl::Guard or raised inside an event. An ordinary error must be reported once, while Abort and
 * EAbort must end the handler silently. Handler and ThrowingObject let a test plug in the action
 * that throws, and the fixture's reporter collects the messages. The last test leaves the
 * recording reporter out, so the error reaches the scripted dialogs as an error box.
 */
#include "platform/rtl/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Guard.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <stdexcept>

namespace {

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    RecordingReporter reporter;
};

class Handler : public QObject {
public:
    std::function<void()> Action;
    int Calls = 0;
    int LastValue = -1;
    void Clicked()
    {
        // Counted before the action runs, so a call that throws is counted too.
        ++Calls;
        Action();
    }
    void ValueChanged(int value) { LastValue = value; }
};

// The shown list holds the complete messages expected for the action; an empty list means silence.
struct ThrowCase {
    const char* name;
    std::function<void()> action;
    QStringList shown;
};

TEST_F(GuardTest, HandlerErrorsAreShownOnceAndAbortIsSilent)
{
    const ThrowCase cases[] = {
        {"nothing", [] {}, {}},
        {"abort", [] { Abort(); }, {}},
        {"abort with text", [] { throw EAbort("quiet"); }, {}},
        {"error", [] { throw EConvertError("'x' is not a valid integer value"); }, {"'x' is not a valid integer value"}},
        {"std error", [] { throw std::runtime_error("boom"); }, {"boom"}},
        {"anything", [] { throw 42; }, {"Unknown exception"}},
    };
    for (const auto& c : cases) {
        // The reporter lives for the whole test, so messages of the previous case must go first.
        reporter.Messages.clear();
        QPushButton button;
        Handler handler;
        handler.Action = c.action;
        // The signal carries a bool that Clicked does not take; Connect has to drop it.
        vcl::Connect(&button, &QPushButton::clicked, &handler, &Handler::Clicked);
        button.click();
        EXPECT_EQ(handler.Calls, 1) << c.name;
        EXPECT_EQ(reporter.Messages, c.shown) << c.name;
    }
}

TEST_F(GuardTest, SlotTakesTheLeadingArgumentsItAccepts)
{
    QSpinBox spin;
    Handler handler;
    int lambdaValue = -1;
    handler.Action = [] {};
    // One signal feeds three receivers: a slot without parameters, a slot taking the int, and a
    // lambda with handler as its context object.
    vcl::Connect(&spin, &QSpinBox::valueChanged, &handler, &Handler::Clicked);
    vcl::Connect(&spin, &QSpinBox::valueChanged, &handler, &Handler::ValueChanged);
    vcl::Connect(&spin, &QSpinBox::valueChanged, &handler, [&](int value) { lambdaValue = value; });
    spin.setValue(7);
    EXPECT_EQ(handler.Calls, 1);
    EXPECT_EQ(handler.LastValue, 7);
    EXPECT_EQ(lambdaValue, 7);
}

TEST_F(GuardTest, QueuedHandlerErrorIsShownOnlyByItsGuard)
{
    QPushButton button;
    Handler handler;
    // The click only queues the call; the throw happens later, inside processEvents. A single
    // message shows that the guard stopped the error before any outer handler could report it
    // again.
    handler.Action = [] { throw Exception("queued"); };
    vcl::Connect(&button, &QPushButton::clicked, &handler, &Handler::Clicked, Qt::QueuedConnection);
    button.click();
    QCoreApplication::processEvents();
    EXPECT_EQ(handler.Calls, 1);
    EXPECT_EQ(reporter.Messages, QStringList{"queued"});
}

class ThrowingObject : public QObject {
public:
    std::function<void()> Action;
    // The action runs straight from event delivery with no guard around it, so what it throws
    // travels up into the application's notify.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            Action();
        return QObject::event(e);
    }
};

TEST_F(GuardTest, NotifyIsTheSafetyNetForEventHandlers)
{
    ThrowingObject object;
    QEvent event(QEvent::User);

    object.Action = [] { throw Exception("from an event"); };
    // The throw skips the return in event(), so false is the answer given for an event whose
    // handler failed.
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
    // The abort is caught as well but adds no message, which is why the list below still has one
    // entry.
    object.Action = [] { Abort(); };
    QCoreApplication::sendEvent(&object, &event);

    EXPECT_EQ(reporter.Messages, QStringList{"from an event"});
}

// Uses no fixture, because a RecordingReporter would take the message before it became a box.
TEST(DefaultReporterTest, ShowsAnErrorBoxCaptionedWithTheTitle)
{
    TestApplication();
    ScriptedDialogs dialogs;
    vcl::Application::SetTitle("QZ: Driver test");
    vcl::Guard([] { throw Exception("Ошибка"); });
    // The title is static and outlives the test, so it is cleared for the tests that follow.
    vcl::Application::SetTitle({});
    EXPECT_EQ(dialogs.Transcript, QStringList{"error: Ошибка"});
    EXPECT_EQ(dialogs.Captions, QStringList{"QZ: Driver test"});
}

} // namespace
