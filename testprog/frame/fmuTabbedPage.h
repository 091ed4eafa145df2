#pragma once
// The container of one page group: its pages on the tabs of PageControl.
// Leaving a tab stores the page left (UpdateObject) before the page shown is
// refreshed (UpdatePage).

#include "testprog/frame/untPages.h"

#include <QPointer>

class QTabWidget;

class TfmTabbedPage : public TPage {
    Q_OBJECT
public:
    explicit TfmTabbedPage(QWidget* AOwner = nullptr);

    // Passed on to the page on the active tab, when there is one.
    void UpdatePage() override;
    void UpdateObject() override;

    // A new tab sheet (unnamed) holding Page as its only control, captioned
    // with the page's caption. Adding a tab switches no page, and lays out
    // nothing: the page is laid out when it is first shown.
    QWidget* AddPage(TPage* Page);
    // The page on the active tab: the sheet's first control when it is a
    // page; nullptr otherwise.
    TPage* ActivePage() const;

    QTabWidget* PageControl;

private:
    void PageControlChange();

    // The page on the active tab as last switched to.
    QPointer<TPage> FShownPage;
};
