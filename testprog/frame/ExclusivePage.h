#pragma once
// A page that keeps its window to itself while a long action of it runs
// with the events pumped (a GUI-loop step): every widget of the window
// beside the page and its line of parents is disabled (the group list,
// the tab bars, the other pages, the menu, the status panel), so no other
// page starts a driver action meanwhile. The page itself is left as it is.
// Afterwards each of them is enabled again, unless something else disabled
// it before; widgets freed meanwhile are skipped.
//
//   TPageAction action(this);
//   TExclusivePage exclusive(this);
//   TGuiLoop loop(this, FStopFlag);

#include <QList>
#include <QPointer>
#include <QWidget>

class TExclusivePage {
public:
    explicit TExclusivePage(QWidget* Page);
    ~TExclusivePage();
    TExclusivePage(const TExclusivePage&) = delete;
    TExclusivePage& operator=(const TExclusivePage&) = delete;

private:
    QList<QPointer<QWidget>> FDisabled;
};
