/*
 * Drives small forms with real buttons to check how buttons are disabled and given back, how
 * TPageAction does this around a handler, how TPages keeps its pages, and how a tabbed group
 * stores and refreshes pages on a switch. What happens is gathered as strings in Notices, the
 * reporter's Messages and the probe pages' Journal, then compared as whole lists, so order and
 * repetition count as much as content. The notifier is shared between tests, so the fixture drops
 * its handler after each one. TabbedPageTest builds on that fixture with a page list, a group and
 * one journal for its probes.
 */
#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/BaseForm.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "testprog/frame/untPages.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The button joins the layout only if the form already has one; otherwise it is merely a child
// widget. The form owns it either way, and the same text serves as caption and object name.
QPushButton* AddButton(QWidget* form, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(name), form);
    button->setObjectName(name);
    if (form->layout())
        form->layout()->addWidget(button);
    return button;
}

class TfmDialog : public TBaseForm {
public:
    TfmDialog() : TBaseForm(nullptr)
    {
        // Constructing the layout with this installs it on the form. It has to come before the
        // AddButton calls, which look it up through form->layout().
        new QVBoxLayout(this);
        btnOk = AddButton(this, "btnOk");
        btnApply = AddButton(this, "btnApply");
    }
    QPushButton* btnOk;
    QPushButton* btnApply;
};

// A page that writes what happens to it into a shared log.
class TfmProbe : public TPage {
public:
    explicit TfmProbe(QWidget* owner = nullptr) : TPage(owner)
    {
        new QVBoxLayout(this);
        btnRun = AddButton(this, "btnRun");
        btnOther = AddButton(this, "btnOther");
    }
    void UpdatePage() override { Log("UpdatePage"); }
    // Logs before it throws, so a leave that fails still has its "UpdateObject" entry in the
    // journal.
    void UpdateObject() override
    {
        Log("UpdateObject");
        if (FailOnLeave)
            throw Exception("store failed");
    }
    bool FailOnLeave = false;
    // Entries read as event and window title, such as "UpdatePage A". Without a journal the call
    // does nothing, so tests that don't care about page events can leave the pointer null.
    void Log(const char* what)
    {
        if (Journal)
            Journal->append(QStringLiteral("%1 %2").arg(QLatin1String(what), windowTitle()));
    }
    // Borrowed, not owned: several probes append to the same list, which is what makes their
    // relative order visible.
    QStringList* Journal = nullptr;
    QPushButton* btnRun;
    QPushButton* btnOther;
};

// Adds nothing to its base; it exists so that a search for TfmProbe can meet a descendant.
class TfmProbeChild : public TfmProbe {
public:
    using TfmProbe::TfmProbe;
};
// No instance is made, so a search for this class has to come back empty.
class TfmUnused : public TPage {
public:
    using TPage::TPage;
};

class PagesTest : public ::testing::Test {
protected:
    // Before the members of derived fixtures, which make widgets.
    PagesTest() { TestApplication(); }
    // The handler set by WatchNotices captures the fixture and a button of the test. Left in
    // place, it would be called by a later test with both of them gone.
    void TearDown() override { PageNotifier()->OnChange = nullptr; }

    // Notices as "start"/"stop", each with the state of one button then.
    void WatchNotices(QPushButton* button)
    {
        // The button's state is read while the notice is being delivered. "start enabled"
        // therefore proves that the notice went out before the buttons were disabled.
        PageNotifier()->OnChange = [this, button](TPageNotifier* sender, TChangeType change) {
            EXPECT_EQ(sender, PageNotifier());
            Notices.append(QStringLiteral("%1 %2").arg(change == ctStart ? "start" : "stop",
                                                       button->isEnabled() ? "enabled" : "disabled"));
        };
    }

    // Receives the text of errors that end a guarded step; an empty list means the step ended
    // silently.
    RecordingReporter reporter;
    QStringList Notices;
};

TEST_F(PagesTest, DialogButtonDisabledBeforeStaysDisabled)
{
    TfmDialog dialog;
    dialog.btnApply->setEnabled(false);

    // Disabling marks a dialog's enabled button with tag 1 and leaves an already disabled one at
    // 0. Enabling turns on just the marked buttons and resets the mark, so btnOk comes back with
    // tag 0 while btnApply stays off.
    dialog.EnableButtons(false);
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    EXPECT_EQ(vcl::Tag(dialog.btnOk), 1);
    EXPECT_EQ(vcl::Tag(dialog.btnApply), 0);

    dialog.EnableButtons(true);
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    EXPECT_EQ(vcl::Tag(dialog.btnOk), 0);
    EXPECT_FALSE(dialog.btnApply->isEnabled());
}

TEST_F(PagesTest, DialogButtonMarkedOneIsEnabled)
{
    TfmDialog dialog;
    dialog.btnApply->setEnabled(false);
    // The mark alone decides: no EnableButtons(false) came before, yet a tag of 1 is enough for
    // the button to be enabled and the tag cleared.
    vcl::SetTag(dialog.btnApply, 1);
    dialog.EnableButtons(true);
    EXPECT_TRUE(dialog.btnApply->isEnabled());
    EXPECT_EQ(vcl::Tag(dialog.btnApply), 0);
}

TEST_F(PagesTest, PageEnablesEveryButtonAndLeavesTagAlone)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    page->btnOther->setEnabled(false);
    // A page, unlike a dialog, doesn't use the tag as a mark. The 1000 must survive both calls,
    // btnOther is enabled although it was off beforehand, and btnRun's tag stays 0.
    vcl::SetTag(page->btnOther, 1000);

    page->EnableButtons(false);
    EXPECT_FALSE(page->btnRun->isEnabled());
    page->EnableButtons(true);
    EXPECT_TRUE(page->btnRun->isEnabled());
    EXPECT_TRUE(page->btnOther->isEnabled());
    EXPECT_EQ(vcl::Tag(page->btnOther), 1000);
    EXPECT_EQ(vcl::Tag(page->btnRun), 0);
}

TEST_F(PagesTest, FocusReturnsToTheRememberedButton)
{
    TfmDialog dialog;
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    // Dialog and page enable buttons by different rules, so focus is checked for both through the
    // common base pointer.
    const std::pair<TBaseForm*, QPushButton*> cases[] = {{&dialog, dialog.btnApply}, {page.get(), page->btnOther}};
    for (auto [form, button] : cases) {
        form->show();
        button->setFocus();
        // A precondition: if the button never had the focus, the checks below would say nothing
        // about its return.
        ASSERT_EQ(form->focusWidget(), button);
        // Qt takes the focus away from a widget that gets disabled, so the form has to remember
        // the button before it disables anything.
        form->EnableButtons(false);
        EXPECT_NE(form->focusWidget(), button);
        form->EnableButtons(true);
        EXPECT_EQ(form->focusWidget(), button) << form->objectName().toStdString();
        form->hide();
    }
}

TEST_F(PagesTest, NoticesComeBeforeTheButtonsChange)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    WatchNotices(page->btnRun);
    page->EnableButtons(false);
    page->EnableButtons(true);
    EXPECT_EQ(Notices, QStringList({"start enabled", "stop disabled"}));
}

TEST_F(PagesTest, CheckEndsTheActionSilentlyOnAnyNonZeroCode)
{
    EXPECT_NO_THROW(TPage::Check(0));
    // Negative and positive codes are treated alike. EAbort is the exception that ends a guarded
    // step without a message, as the "result code" case of the action test shows.
    for (int code : {-1, 5}) {
        EXPECT_THROW(TPage::Check(code), EAbort) << code;
    }
}

// One way for a button handler to end: body runs while the action is alive, and shown is what the
// reporter must hold afterwards, including the suffix with the button state.
struct ActionCase {
    const char* name;
    std::function<void()> body;
    QStringList shown;
};

TEST_F(PagesTest, ActionScopeReenablesOnEveryWayOutBeforeTheErrorIsShown)
{
    const ActionCase cases[] = {
        {"normal end", [] {}, {}},
        {"result code", [] { TPage::Check(5); }, {}},
        {"error", [] { throw EConvertError("'12a' is not a valid integer value"); },
         {"'12a' is not a valid integer value (buttons enabled)"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
        // Both lists belong to the fixture and outlive a single case, so entries of the previous
        // one have to go first.
        Notices.clear();
        reporter.Messages.clear();
        WatchNotices(page->btnRun);
        bool ranDisabled = false;
        vcl::Connect(page->btnRun, &QPushButton::clicked, page.get(), [&] {
            // The constructor disables the page's buttons and the destructor enables them. When
            // c.body() throws, unwinding destroys the action before the exception leaves the
            // handler, so the buttons are back by the time it is caught outside.
            TPageAction action(page.get());
            ranDisabled = !page->btnRun->isEnabled();
            c.body();
        });
        page->btnRun->click();
        // This reads the state after click() has returned. The state at the moment of showing is
        // sampled by Watcher in ErrorIsShownAfterTheButtonsAreBack.
        for (QString& m : reporter.Messages)
            m += page->btnRun->isEnabled() ? " (buttons enabled)" : " (buttons disabled)";
        EXPECT_TRUE(ranDisabled) << c.name;
        EXPECT_TRUE(page->btnRun->isEnabled()) << c.name;
        EXPECT_EQ(Notices, QStringList({"start enabled", "stop disabled"})) << c.name;
        EXPECT_EQ(reporter.Messages, c.shown) << c.name;
    }
}

TEST_F(PagesTest, ErrorIsShownAfterTheButtonsAreBack)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    // Created after the fixture's reporter, it is the one that receives the message. Overriding
    // Show lets it read the button at the very moment the error is reported.
    struct Watcher : RecordingReporter {
        QPushButton* Button = nullptr;
        void Show(const QString& message) override
        {
            RecordingReporter::Show(message + (Button->isEnabled() ? " / enabled" : " / disabled"));
        }
    } watcher;
    watcher.Button = page->btnRun;
    vcl::Guard([&] {
        TPageAction action(page.get());
        throw Exception("Нет связи");
    });
    EXPECT_EQ(watcher.Messages, QStringList{"Нет связи / enabled"});
}

TEST_F(PagesTest, StepsAfterTheActionRunAfterTheButtonsAreBack)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    vcl::Guard([&] {
        // Locals are destroyed in reverse order: the action first enables every button, then
        // stopOff turns btnOther off again. Declared the other way round, the action would run
        // last and leave btnOther enabled.
        const auto stopOff = qScopeGuard([&] { page->btnOther->setEnabled(false); });
        TPageAction action(page.get());
        page->btnOther->setEnabled(true); // the stop button of a long action
        // Throws, so both clean-up steps run during unwinding, not at a normal end of the block.
        Abort();
    });
    EXPECT_TRUE(page->btnRun->isEnabled());
    EXPECT_FALSE(page->btnOther->isEnabled());
}

TEST_F(PagesTest, ReleasedActionLeavesTheButtonsToTheCompletionStep)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    WatchNotices(page->btnRun);
    {
        TPageAction action(page.get());
        // After Release the destructor neither enables the buttons nor sends the stop notice.
        // Whoever finishes the work has to do both, or the page stays disabled.
        action.Release();
    }
    EXPECT_FALSE(page->btnRun->isEnabled());
    EXPECT_EQ(Notices, QStringList{"start enabled"});
}

TEST_F(PagesTest, FailedStopNoticeStillGivesTheButtonsBackAndIsShownOnce)
{
    std::unique_ptr<TfmProbe> page(vcl::CreateForm<TfmProbe>(nullptr));
    // The stop notice goes out before the buttons change, so an exception from this handler could
    // skip enabling them. The test wants the buttons back all the same and the error reported
    // exactly once.
    PageNotifier()->OnChange = [](TPageNotifier*, TChangeType change) {
        if (change == ctStop)
            throw Exception("panel failed");
    };
    vcl::Guard([&] { TPageAction action(page.get()); });
    EXPECT_TRUE(page->btnRun->isEnabled());
    EXPECT_EQ(reporter.Messages, QStringList{"panel failed"});
}

TEST_F(PagesTest, PageByClassFindsTheFirstInstanceOfTheClassOrADescendant)
{
    TPages pages;
    auto* plain = vcl::CreateForm<TfmTabbedPage>(nullptr);
    auto* child = vcl::CreateForm<TfmProbeChild>(nullptr);
    auto* probe = vcl::CreateForm<TfmProbe>(nullptr);
    // The casts give the list one element type. The order matters: the descendant goes in before
    // the plain TfmProbe, so the search for TfmProbe must return child, and the search for TPage
    // must return plain, the very first.
    for (TPage* p : {static_cast<TPage*>(plain), static_cast<TPage*>(child), static_cast<TPage*>(probe)})
        p->SetOwner(&pages);

    EXPECT_EQ(pages.PageByClass<TfmUnused>(), nullptr);
    EXPECT_EQ(pages.PageByClass<TfmProbe>(), child);
    EXPECT_EQ(pages.PageByClass<TfmProbeChild>(), child);
    EXPECT_EQ(pages.PageByClass<TPage>(), plain);
}

TEST_F(PagesTest, ValidIndexAndGetItem)
{
    TPages pages;
    EXPECT_FALSE(pages.ValidIndex(0));
    vcl::CreateForm<TfmProbe>(nullptr)->SetOwner(&pages);
    vcl::CreateForm<TfmProbe>(nullptr)->SetOwner(&pages);
    // With two pages the valid indexes are 0 and 1; the cases also take the neighbour on each
    // side. GetItem must throw ERangeError wherever ValidIndex says false.
    const std::pair<int, bool> cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (auto [index, valid] : cases) {
        EXPECT_EQ(pages.ValidIndex(index), valid) << index;
        if (valid)
            EXPECT_EQ(pages.GetItem(index)->Index(), index);
        else
            EXPECT_THROW(pages.GetItem(index), ERangeError) << index;
    }
}

TEST_F(PagesTest, TheListOwnsItsPagesAndExistsOnlyWhileItHoldsOne)
{
    auto pages = std::make_unique<TPages>();
    // A QPointer becomes null when its object is deleted, so the final checks can tell that the
    // pages are gone without touching freed memory.
    QPointer<TPage> first = vcl::CreateForm<TfmProbe>(nullptr);
    QPointer<TPage> second = vcl::CreateForm<TfmProbe>(nullptr);
    EXPECT_FALSE(pages->HasList());
    first->SetOwner(pages.get());
    second->SetOwner(pages.get());
    EXPECT_EQ(pages->Count(), 2);
    EXPECT_EQ(second->Index(), 1);

    delete first.data(); // a page leaves its list in its destructor
    EXPECT_EQ(pages->Count(), 1);
    // Index is the current position, not a fixed number: second moves from 1 to 0 once first has
    // left.
    EXPECT_EQ(second->Index(), 0);

    second->SetOwner(nullptr); // the last page leaving frees the list
    EXPECT_EQ(pages->Count(), 0);
    EXPECT_FALSE(pages->HasList());
    EXPECT_EQ(second->Index(), -1);

    second->SetOwner(pages.get()); // the next insertion makes a new one
    EXPECT_TRUE(pages->HasList());
    EXPECT_EQ(pages->Count(), 1);

    TPages other; // a page is in one list only
    pages->GetItem(0)->SetOwner(&other);
    // The page already moved to other through SetOwner, so inserting it again must not create a
    // second entry: the count stays 1.
    other.InsertItem(second);
    EXPECT_EQ(pages->Count(), 0);
    EXPECT_EQ(other.Count(), 1);
    // Moved back so that freeing pages below is what deletes it; otherwise it would live until
    // other goes out of scope.
    second->SetOwner(pages.get());

    pages.reset(); // freeing the list frees its pages
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

class TabbedPageTest : public PagesTest {
protected:
    // The title is set before AddPage, as the tab's caption is taken from it, and the journal is
    // attached early so that calls made while adding would be recorded.
    TfmProbe* AddProbe(const char* caption)
    {
        auto* page = vcl::CreateForm<TfmProbe>(group.get());
        page->setWindowTitle(caption);
        page->Journal = &Journal;
        page->SetOwner(&pages);
        group->AddPage(page);
        return page;
    }
    // Declared before group and so destroyed after it: pages that die with the group still have a
    // list to leave.
    TPages pages;
    std::unique_ptr<TfmTabbedPage> group{vcl::CreateForm<TfmTabbedPage>(nullptr)};
    QStringList Journal;
};

TEST_F(TabbedPageTest, TabSwitchStoresThePageLeftBeforeRefreshingThePageShown)
{
    AddProbe("A");
    AddProbe("B");
    AddProbe("C");
    EXPECT_TRUE(Journal.isEmpty()); // adding tabs switches no page
    group->show();
    group->UpdatePage();
    // The active tab is A, so going to index 2 stores A and refreshes C; going on to index 1
    // stores C and refreshes B. The final UpdateObject stores B, the page then on screen.
    group->PageControl->setCurrentIndex(2);
    group->PageControl->setCurrentIndex(1);
    group->UpdateObject();
    EXPECT_EQ(Journal, QStringList({"UpdatePage A", "UpdateObject A", "UpdatePage C", "UpdateObject C",
                                    "UpdatePage B", "UpdateObject B"}));
    EXPECT_EQ(group->PageControl->tabText(1), "B");
}

TEST_F(TabbedPageTest, GroupWithoutAPageOnItsActiveTabIgnoresBothUpdates)
{
    group->show();
    group->UpdatePage(); // no tab at all
    group->UpdateObject();
    // Two kinds of tab without a page: one whose only child is an ordinary button, and one with
    // nothing in it. The probe sits at index 2, which the loop never selects, so any journal entry
    // would be wrong.
    auto* sheet = new QWidget;
    new QPushButton("not a page", sheet);
    group->PageControl->addTab(sheet, "empty");
    group->PageControl->addTab(new QWidget, "bare");
    AddProbe("A");
    for (int index : {0, 1}) {
        group->PageControl->setCurrentIndex(index);
        group->UpdatePage();
        group->UpdateObject();
    }
    EXPECT_TRUE(Journal.isEmpty());
}

TEST_F(TabbedPageTest, HiddenGroupOnlyFollowsItsTab)
{
    AddProbe("A");
    AddProbe("B");
    // While the group is hidden, a switch neither stores A nor refreshes B. The explicit
    // UpdatePage after show() then reaches just the current tab.
    group->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(Journal.isEmpty());
    group->show();
    group->UpdatePage();
    EXPECT_EQ(Journal, QStringList{"UpdatePage B"});
}

// Making a page does no layout or style work; a page gets both, and its
// UpdatePage once, when it is first shown.
TEST_F(TabbedPageTest, PageIsLaidOutWhenFirstShown)
{
    // Qt sets the polished attribute when the style is applied before the first show, and a layout
    // that has run covers the page's whole rectangle. Before that its geometry is null.
    const auto laidOut = [](const TfmProbe* page) {
        return page->testAttribute(Qt::WA_WState_Polished) && page->layout()->geometry() == page->rect();
    };
    auto* a = AddProbe("A");
    auto* b = AddProbe("B");
    for (const TfmProbe* page : {a, b}) {
        EXPECT_FALSE(page->testAttribute(Qt::WA_WState_Polished)) << page->windowTitle().toStdString();
        EXPECT_TRUE(page->layout()->geometry().isNull()) << page->windowTitle().toStdString();
        EXPECT_FALSE(page->isHidden()) << page->windowTitle().toStdString(); // shows with its sheet
    }
    group->show();
    group->UpdatePage();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(laidOut(a));
    EXPECT_FALSE(b->isVisible());
    // The group is as large as its largest page needs, shown or not.
    EXPECT_GE(group->minimumSizeHint().width(), b->minimumSizeHint().width());
    group->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(laidOut(b));
    EXPECT_EQ(Journal, QStringList({"UpdatePage A", "UpdateObject A", "UpdatePage B"}));
}

TEST_F(TabbedPageTest, PageAddedToAShownGroupIsShown)
{
    group->show();
    auto* a = AddProbe("A");
    auto* b = AddProbe("B");
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(group->ActivePage(), a);
    EXPECT_FALSE(b->isVisible());
    group->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->layout()->geometry(), b->rect());
    // A became current by being added, without a call to UpdatePage, so the journal opens with its
    // being stored on the way to B.
    EXPECT_EQ(Journal, QStringList({"UpdateObject A", "UpdatePage B"}));
}

TEST_F(TabbedPageTest, SwitchErrorIsShownOnceAndStopsTheSwitch)
{
    auto* a = AddProbe("A");
    AddProbe("B");
    group->show();
    group->UpdatePage();
    a->FailOnLeave = true;
    // A logs its UpdateObject and then throws, so B's UpdatePage is not reached and the tab goes
    // back to index 0.
    group->PageControl->setCurrentIndex(1);
    EXPECT_EQ(Journal, QStringList({"UpdatePage A", "UpdateObject A"}));
    EXPECT_EQ(reporter.Messages, QStringList{"store failed"});
    // A stays on screen, so B is neither shown unrefreshed nor stored later.
    EXPECT_EQ(group->PageControl->currentIndex(), 0);
    EXPECT_EQ(group->ActivePage(), a);
    a->FailOnLeave = false;
    group->PageControl->setCurrentIndex(1);
    // The second "UpdateObject A" is the repeated attempt, which succeeds and lets B be refreshed.
    EXPECT_EQ(Journal, QStringList({"UpdatePage A", "UpdateObject A", "UpdateObject A", "UpdatePage B"}));
}

} // namespace
