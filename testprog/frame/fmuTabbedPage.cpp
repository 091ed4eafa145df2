#include "testprog/frame/fmuTabbedPage.h"

#include "platform/vcl/Guard.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

TfmTabbedPage::TfmTabbedPage(QWidget* AOwner) : TPage(AOwner)
{
    setObjectName("fmTabbedPage");
    setWindowTitle("TabbedPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    layout->addWidget(PageControl);
    vcl::Connect(PageControl, &QTabWidget::currentChanged, this, &TfmTabbedPage::PageControlChange);
}

TPage* TfmTabbedPage::ActivePage() const
{
    QWidget* sheet = PageControl->currentWidget();
    if (!sheet)
        return nullptr;
    for (QObject* child : sheet->children())
        if (auto* control = qobject_cast<QWidget*>(child))
            return qobject_cast<TPage*>(control);
    return nullptr;
}

void TfmTabbedPage::UpdatePage()
{
    FShownPage = ActivePage();
    if (FShownPage)
        FShownPage->UpdatePage();
}

void TfmTabbedPage::UpdateObject()
{
    if (TPage* page = ActivePage())
        page->UpdateObject();
}

QWidget* TfmTabbedPage::AddPage(TPage* Page)
{
    // The sheet goes on its tab while still empty: the first tab's sheet is
    // shown at once, and a page inside would be polished and laid out then,
    // with its group off screen. The page, never hidden, shows with its
    // sheet; its layout and sizes are worked out when that happens.
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    {
        const QSignalBlocker quiet(PageControl);
        PageControl->addTab(sheet, Page->windowTitle());
    }
    Page->setParent(sheet);
    layout->addWidget(Page);
    if (sheet->isVisible())
        Page->show();
    if (!FShownPage)
        FShownPage = ActivePage();
    return sheet;
}

void TfmTabbedPage::PageControlChange()
{
    TPage* left = FShownPage;
    TPage* shown = ActivePage();
    // A group that is not on screen only follows its tab; the main window
    // refreshes its page when it shows the group.
    if (!isVisible() || left == shown) {
        FShownPage = shown;
        return;
    }
    if (left) {
        try {
            left->UpdateObject();
        } catch (...) {
            // The page left keeps its tab: the other one was never refreshed,
            // and leaving it later would store its stale values.
            if (const int index = PageControl->indexOf(left->parentWidget()); index >= 0) {
                const QSignalBlocker quiet(PageControl);
                PageControl->setCurrentIndex(index);
            }
            throw;
        }
    }
    FShownPage = shown;
    if (shown)
        shown->UpdatePage();
}
