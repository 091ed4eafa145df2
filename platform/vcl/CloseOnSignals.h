#pragma once
// Ending a program by SIGTERM, SIGINT or SIGHUP the way its close button
// does, so that it saves what it saves when it closes. The signal handler
// only writes a byte into a socket pair; a notifier reads it on the GUI
// thread, which calls the window's close(). A window that refuses to close
// stays, and the next signal asks again; a signal that comes while an
// accepted close is under way ends the program at once, by the signal's
// default action. One object at a time; freeing it restores the handlers
// that were there before.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <csignal>

class QSocketNotifier;

namespace vcl {

class TCloseOnSignals : public QObject {
    Q_OBJECT
public:
    // The window to close; the object is a child of it.
    explicit TCloseOnSignals(QWidget* window);
    ~TCloseOnSignals() override;

    TCloseOnSignals(const TCloseOnSignals&) = delete;
    TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

private:
    void SignalArrived();

    QPointer<QWidget> FWindow;
    QSocketNotifier* FNotifier = nullptr;
    struct sigaction FFormer[3] = {};
};

} // namespace vcl
