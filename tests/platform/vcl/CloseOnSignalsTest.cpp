/*
 * Raises real signals in the test process and checks that they reach a window as ordinary close
 * requests. The handler cannot close the window by itself, so each test runs the event loop until
 * the effect shows. The closer is created with the window as its argument and goes away with it,
 * which also puts the former signal handlers back.
 */
#include "platform/vcl/CloseOnSignals.h"

#include "tests/support/TestApplication.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

class TRefusingWindow : public QWidget {
public:
    int Asked = 0;
    bool Refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++Asked;
        // A refused close leaves the window visible, so Asked is what shows that the request
        // arrived.
        event->setAccepted(!Refuse);
    }
};

// Runs the event loop until the condition holds (or a generous deadline
// passes, which only fails the test).
bool ProcessUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class CloseOnSignals : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
};

} // namespace

TEST_F(CloseOnSignals, EachSignalClosesTheWindowAsItsCloseButtonDoes)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QWidget window;
        window.show();
        // The window is local to the loop body, so each closer is gone before the next iteration
        // creates another.
        new vcl::TCloseOnSignals(&window);
        std::raise(sig);
        EXPECT_TRUE(ProcessUntil([&] { return !window.isVisible(); })) << sig;
    }
}

TEST_F(CloseOnSignals, AWindowThatRefusesIsAskedAgainAtTheNextSignal)
{
    TRefusingWindow window;
    window.show();
    new vcl::TCloseOnSignals(&window);
    std::raise(SIGTERM);
    EXPECT_TRUE(ProcessUntil([&] { return window.Asked == 1; }));
    EXPECT_TRUE(window.isVisible());
    // The closer must still be in place after a refusal; otherwise this second signal would meet
    // the default action and end the process.
    window.Refuse = false;
    std::raise(SIGTERM);
    EXPECT_TRUE(ProcessUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.Asked, 2);
}

TEST_F(CloseOnSignals, FreeingItRestoresTheFormerHandler)
{
    struct sigaction before {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        QWidget window;
        new vcl::TCloseOnSignals(&window);
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        // Passing a null new action reads the current handler without changing it, so the three
        // snapshots do not disturb what they measure.
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // A second one may follow once the first is gone.
    QWidget window;
    EXPECT_NO_THROW(new vcl::TCloseOnSignals(&window));
}
