/*
 * Runs pending events between the steps of a long handler loop and ends the loop once the page's
 * stop flag is set, its window is closed or the page is gone. The flag lives in the page, so after
 * a pump FPage is tested before the flag is touched.
 */
#include "testprog/frame/GuiLoop.h"

#include "platform/rtl/Exception.h"
#include "testprog/frame/DriverSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

TGuiLoop::TGuiLoop(QWidget* Page, bool& StopFlag, QString AbortText)
    : FPage(Page), FWindow(Page->window()), FStopFlag(StopFlag), FAbortText(std::move(AbortText)),
      FDriver(DriverRef())
{
    FStopFlag = false;
    FWindow->installEventFilter(this);
}

TGuiLoop::~TGuiLoop()
{
    if (FWindow)
        FWindow->removeEventFilter(this);
}

bool TGuiLoop::Pump()
{
    {
        // The pause ends with this block, so the session locks are held again before Stopped is
        // asked.
        TDriverSession::TPause pause;
        QCoreApplication::processEvents();
    }
    return Stopped();
}

void TGuiLoop::Step()
{
    if (!Pump())
        return;
    if (FAbortText.isEmpty())
        throw EAbort();
    throw EAbort(FAbortText.toStdString());
}

bool TGuiLoop::Stopped() const
{
    // The flag is a field of the page: gone with it.
    return !FPage || FStopFlag;
}

bool TGuiLoop::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FWindow && Event->type() == QEvent::Close && FPage)
        FStopFlag = true;
    return false;
}
