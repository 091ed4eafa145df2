#pragma once
// The GUI-loop step: a long loop of a handler on the GUI thread that keeps
// the program responsive. Between driver calls the step pumps the pending
// events (the GUI thread's driver sessions let go meanwhile, so a worker
// waiting for the object goes on) and tests the page's stop flag:
//
//   void TfmDBSession::btnDBPrintKLClick()
//   {
//       TPageAction action(this);
//       TGuiLoop loop(this, FStopFlag, GetRes("Прервано пользователем"));
//       while (loop.Driver().DBPrintNextDocument() == 0)
//           loop.Step();         // EAbort with the text once stopped
//   }
//
// The loop holds a driver reference of its own for its run. Closing the
// page's window sets the stop flag, so the loop returns before the window
// and its pages are freed; a page freed during the pump ends the loop too.

#include "foundation/untDriver.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

class TGuiLoop : public QObject {
public:
    // Clears StopFlag (a field of Page, set by its stop button) for the run.
    TGuiLoop(QWidget* Page, bool& StopFlag, QString AbortText = {});
    ~TGuiLoop() override;

    TDriver& Driver() const { return *FDriver; }

    // Pumps the pending events; true when the loop is to stop.
    bool Pump();
    // Pumps, then raises EAbort with the abort text when the loop is to stop.
    void Step();
    // The stop flag is set, or the page is gone.
    bool Stopped() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<QWidget> FPage;
    QPointer<QWidget> FWindow;
    bool& FStopFlag;
    QString FAbortText;
    std::shared_ptr<TDriver> FDriver;
};
