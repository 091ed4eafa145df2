/*
 * Carries a signal out of the handler into the event loop: the handler writes to one end of a
 * socket pair, and the notifier on the other end runs SignalArrived, where calling Qt is allowed.
 * gClosing joins the two sides, set by the handler and cleared when the window refuses to close.
 */
#include "platform/vcl/CloseOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace vcl {

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's whole state: what an asynchronous signal may touch.
int gSockets[2] = {-1, -1};
volatile std::sig_atomic_t gClosing = 0;
bool gInstalled = false;

extern "C" void OnCloseSignal(int sig)
{
    if (gClosing) {
        // Asked again while closing: end now, as the signal would have.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its own handler runs, so the raised one takes effect on
        // return.
        std::raise(sig);
        return;
    }
    gClosing = 1;
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] const auto written = ::write(gSockets[1], &byte, 1);
    errno = saved;
}

} // namespace

TCloseOnSignals::TCloseOnSignals(QWidget* window) : QObject(window), FWindow(window)
{
    if (gInstalled) throw std::logic_error("TCloseOnSignals: only one at a time");
    // Non-blocking ends keep the handler from stalling and let the read loop in SignalArrived
    // finish.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSockets) != 0)
        throw std::runtime_error("TCloseOnSignals: no socket pair");
    gInstalled = true;
    gClosing = 0;
    FNotifier = new QSocketNotifier(gSockets[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TCloseOnSignals::SignalArrived);

    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, because a signal may use gSockets from here on.
    for (size_t k = 0; k < std::size(Signals); ++k) ::sigaction(Signals[k], &action, &FFormer[k]);
}

TCloseOnSignals::~TCloseOnSignals()
{
    // Handlers are restored before the sockets close, so no late signal writes to a closed
    // descriptor.
    for (size_t k = 0; k < std::size(Signals); ++k) ::sigaction(Signals[k], &FFormer[k], nullptr);
    delete FNotifier;
    ::close(gSockets[0]);
    ::close(gSockets[1]);
    gSockets[0] = gSockets[1] = -1;
    gClosing = 0;
    gInstalled = false;
}

void TCloseOnSignals::SignalArrived()
{
    char bytes[16];
    while (::read(gSockets[0], bytes, sizeof bytes) > 0) {
    }
    if (!FWindow) {
        QCoreApplication::quit();
        return;
    }
    if (!FWindow->close())
        gClosing = 0;
}

} // namespace vcl
