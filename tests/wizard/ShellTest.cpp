// The wizard's shell on stub pages: Next, Back and Home, the enable rules,
// failing pages, the caption, the close and the controller's record reset.

#include "foundation/VersionInfo.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Tag.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// What the stub pages were asked to do, in order.
QStringList& Log()
{
    // One list shared by the stub pages and the tests. It is created on first use and outlives the
    // windows, so page destructors can still write to it.
    static QStringList log;
    return log;
}

class TStubPage : public TParamPage {
    Q_OBJECT
public:
    // The note on the driver records whether it was already gone when the page was freed, which
    // lets the close test check that order.
    ~TStubPage() override { Log().append(QStringLiteral("free ") + objectName() + (WizardDriver ? "" : " (no driver)")); }

    // The class Next names; none: the page stays.
    TParamPageClass Leads;
    // Hooks a test can fill to act or throw inside the page's Next or FormShow; left empty, they
    // are skipped.
    std::function<void()> OnNext;
    std::function<void()> OnShow;

    // The hook runs before the target is named, so a hook that throws leaves NextPageClass as it
    // was.
    void Next() override
    {
        Log().append(QStringLiteral("next ") + objectName());
        if (OnNext)
            OnNext();
        if (!Leads.IsNone())
            Controller()->NextPageClass = Leads;
    }
    void Prev() override { Log().append(QStringLiteral("prev ") + objectName()); }
    void Home() override { Log().append(QStringLiteral("home ") + objectName()); }
    void CloseEvent() override { Log().append(QStringLiteral("close ") + objectName()); }
    void FormShow() override
    {
        Log().append(QStringLiteral("show ") + objectName());
        if (OnShow)
            OnShow();
    }
    using TParamPage::HoldNext;
    using TParamPage::HoldPrev;
};

// The shell finds pages by class, so each stub needs a type of its own although they behave alike.
// Their Q_OBJECT macros in a .cpp file are why ShellTest.moc is included at the end.
class TStubZero : public TStubPage {
    Q_OBJECT
public:
    TStubZero() { setWindowTitle(QStringLiteral("Ноль")); }
};
class TStubA : public TStubPage {
    Q_OBJECT
public:
    TStubA() { setWindowTitle(QStringLiteral("Страница A")); }
};
class TStubB : public TStubPage {
    Q_OBJECT
public:
    TStubB() { setWindowTitle(QStringLiteral("Страница B")); }
};
// Not registered as a page itself. It exists so that a look-up by base class has two descendants
// to choose from.
class TStubBase : public TStubPage {
    Q_OBJECT
};
class TStubDerived1 : public TStubBase {
    Q_OBJECT
public:
    TStubDerived1() { setWindowTitle(QStringLiteral("Потомок 1")); }
};
class TStubDerived2 : public TStubBase {
    Q_OBJECT
public:
    TStubDerived2() { setWindowTitle(QStringLiteral("Потомок 2")); }
};

// The shell with the stub pages 0 to 4 in place of the wizard's own.
class TStubMain : public TfmMain {
    Q_OBJECT
public:
    using TfmMain::TfmMain;

protected:
    // The order of these calls fixes the indexes the tests rely on: zero is 0, A is 1, B is 2 and
    // the two descendants are 3 and 4.
    void RegisterPages() override
    {
        AddPage<TStubZero>();
        AddPage<TStubA>();
        AddPage<TStubB>();
        AddPage<TStubDerived1>();
        AddPage<TStubDerived2>();
    }
};

class ShellTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        Log().clear();
    }
    void TearDown() override
    {
        // The base tear-down goes first because pages freed in it still write to the log; clearing
        // earlier would leave their lines for the next test.
        WizardFixture::TearDown();
        Log().clear();
    }

    TStubMain* StartStubs(const QString& folder = QString())
    {
        // Without a folder the window gets an empty temporary one, so no N7.ini is found and the
        // shell starts in plain mode. The log is cleared afterwards to drop the lines of the start
        // itself.
        TStubMain* window = Start<TStubMain>(folder.isEmpty() ? FEmpty.path() + "/" : folder);
        Log().clear();
        return window;
    }
    // The unchecked cast holds because RegisterPages adds nothing but stub pages; the index must
    // be from 0 to 4.
    TStubPage& Page(int index) { return *static_cast<TStubPage*>(Window().Pages()->GetItem(index)); }
    // Page 0 leads to the page at index, and Next is pressed.
    void NextTo(int from, TParamPageClass target)
    {
        // Next acts on the page being shown, so from must be that page. The target stays set
        // afterwards, and a later Next on the same page leads there again unless the test clears
        // it.
        Page(from).Leads = target;
        Next();
    }

    QTemporaryDir FEmpty;
};

TEST_F(ShellTest, StartShowsPageZeroWithBackDisabled)
{
    StartStubs();
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_EQ(Caption(), "Ноль");
    EXPECT_EQ(Controller()->CurrentPage, &Page(0));
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmSelectWorkType);
    EXPECT_FALSE(Enabled("btnPrev"));
    EXPECT_TRUE(Enabled("btnNext"));
    EXPECT_TRUE(Enabled("btnHome"));
    // No driver object: its settings dialog has nothing to open.
    EXPECT_FALSE(Enabled("btnMenu"));
    EXPECT_GE(Window().width(), 730);
    EXPECT_GE(Window().height(), 458);
}

TEST_F(ShellTest, NextShowsTheClassNamedAndRemembersWhereFrom)
{
    StartStubs();
    NextTo(0, TParamPageClass::Of<TStubA>());
    EXPECT_EQ(ShownIndex(), 1);
    EXPECT_EQ(Caption(), "Страница A");
    EXPECT_EQ(Controller()->CurrentPage, &Page(1));
    EXPECT_EQ(Page(1).PrevPage, &Page(0));
    EXPECT_TRUE(Page(1).isVisible());
    EXPECT_FALSE(Page(0).isVisible());
    EXPECT_TRUE(Enabled("btnPrev"));
    EXPECT_EQ(Log(), QStringList({"next StubZero", "show StubA"}));
}

TEST_F(ShellTest, EnterPressesNextWhenItIsEnabled)
{
    StartStubs();
    Page(0).Leads = TParamPageClass::Of<TStubA>();
    QTest::keyClick(&Window(), Qt::Key_Return);
    EXPECT_EQ(ShownIndex(), 1);
    // Page 1 gets a valid target below, so if Enter still worked the index would become 2. Staying
    // on 1 is therefore due to the disabled button and not to a missing target.
    Window().EnableNext(false);
    Page(1).Leads = TParamPageClass::Of<TStubB>();
    QTest::keyClick(&Window(), Qt::Key_Return);
    EXPECT_EQ(ShownIndex(), 1);
}

// A base class finds its first descendant in page order, here index 3. A class that is unknown or
// not registered leads to page 0 instead of raising an error.
TEST_F(ShellTest, TheClassLookUpHonoursDerivationAndFallsBackToPageZero)
{
    const struct {
        TParamPageClass Target;
        int Index;
    } cases[] = {
        {TParamPageClass::Of<TStubB>(), 2},
        {TParamPageClass::Of<TStubBase>(), 3}, // the first descendant
        {TParamPageClass::Of<TStubDerived2>(), 4},
        {TParamPageClass("TNoSuchPage"), 0},
        {PageClass::TfmSearchDevice, 0}, // not entered
    };
    StartStubs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.Name());
        // Brings page 0 back before each case, since NextTo sets the target on page 0 and Next
        // works on the shown page.
        Window().Home();
        NextTo(0, c.Target);
        EXPECT_EQ(ShownIndex(), c.Index);
        EXPECT_EQ(Controller()->CurrentPage, &Page(c.Index));
    }
}

TEST_F(ShellTest, ARaisingNextChangesNothing)
{
    const struct {
        // Exception carries a message that must be shown once; Abort ends the action in the same
        // way but silently, so its list of messages is empty.
        const char* Name;
        std::function<void()> Raise;
        QStringList Shown;
    } cases[] = {
        {"error", [] { throw Exception("Поле не заполнено"); }, {"Поле не заполнено"}},
        {"silent", [] { Abort(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartStubs();
        const qsizetype before = Errors().size();
        NextTo(0, TParamPageClass::Of<TStubA>());
        Page(1).Leads = TParamPageClass::Of<TStubB>();
        Page(1).OnNext = c.Raise;
        Next();
        EXPECT_EQ(Errors().mid(before), c.Shown);
        EXPECT_EQ(ShownIndex(), 1);
        EXPECT_EQ(Caption(), "Страница A");
        EXPECT_EQ(Controller()->CurrentPage, &Page(1));
        // Page 2 must be untouched by the failed step: no back link, not visible and no show call.
        EXPECT_EQ(Page(2).PrevPage, nullptr);
        EXPECT_FALSE(Page(2).isVisible());
        EXPECT_FALSE(Log().contains("show StubB"));
    }
}

TEST_F(ShellTest, BackWalksTheChainAndIsDisabledOnlyOnPageZero)
{
    StartStubs();
    NextTo(0, TParamPageClass::Of<TStubB>());
    NextTo(2, TParamPageClass::Of<TStubA>());
    NextTo(1, TParamPageClass::Of<TStubDerived2>());
    EXPECT_TRUE(Enabled("btnPrev"));
    Log().clear();
    // The way there was 0, 2, 1, 4, so Back gives 1, 2, 0. It follows the remembered pages and not
    // the indexes.
    const int walk[] = {1, 2, 0};
    for (int expected : walk) {
        Back();
        EXPECT_EQ(ShownIndex(), expected);
        EXPECT_EQ(Controller()->CurrentPage, &Page(expected));
        EXPECT_EQ(Enabled("btnPrev"), expected != 0);
    }
    EXPECT_EQ(Log(), QStringList({"prev StubDerived2", "show StubA", "prev StubA", "show StubB", "prev StubB",
                                  "show StubZero"}));
}

TEST_F(ShellTest, HomeCallsThePageHomeAndNamesTheWorkType)
{
    StartStubs();
    NextTo(0, TParamPageClass::Of<TStubB>());
    NextTo(2, TParamPageClass::Of<TStubDerived1>());
    // Set to something else first, so that the check below proves Home resets it.
    Controller()->NextPageClass = TParamPageClass::Of<TStubA>();
    Log().clear();
    Home();
    EXPECT_EQ(Log(), QStringList({"home StubDerived1", "show StubZero"}));
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_EQ(Controller()->CurrentPage, &Page(0));
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmSelectWorkType);
    EXPECT_FALSE(Enabled("btnPrev"));
}

TEST_F(ShellTest, AShowHandlerDisablingNextWins)
{
    StartStubs();
    // The shell sets its buttons before the page's show handler runs; the other way round this
    // disable would be overwritten.
    Page(1).OnShow = [] { Controller()->EnableNext(false); };
    NextTo(0, TParamPageClass::Of<TStubA>());
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_TRUE(Enabled("btnPrev"));
    // The controller's Next does nothing while the button is disabled.
    Controller()->Next();
    EXPECT_EQ(ShownIndex(), 1);
    EXPECT_FALSE(Log().contains("next StubA"));
}

TEST_F(ShellTest, AFailingShowStillCompletesTheSwitchAndIsShownOnce)
{
    StartStubs();
    // The exception leaves FormShow in the middle of the switch. The caption, visibility, current
    // page and Back button must still end up as after a normal show, so that the user can go back.
    Page(1).OnShow = [] { throw Exception("Ошибка 2, Нет связи"); };
    NextTo(0, TParamPageClass::Of<TStubA>());
    EXPECT_EQ(Errors(), QStringList({"Ошибка 2, Нет связи"}));
    EXPECT_EQ(ShownIndex(), 1);
    EXPECT_EQ(Caption(), "Страница A");
    EXPECT_TRUE(Page(1).isVisible());
    EXPECT_FALSE(Page(0).isVisible());
    EXPECT_EQ(Controller()->CurrentPage, &Page(1));
    EXPECT_TRUE(Enabled("btnPrev"));
    Back();
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_FALSE(Page(1).isVisible());
}

TEST_F(ShellTest, APageThatStaysAfterBackStaysAndKeepsItsBackTarget)
{
    // The N7 save dialog cancelled: the page names nothing and must stay,
    // although the class of the page ahead is left from the way there.
    StartStubs();
    NextTo(0, TParamPageClass::Of<TStubA>());
    NextTo(1, TParamPageClass::Of<TStubB>());
    Back();
    ASSERT_EQ(ShownIndex(), 1);
    // The earlier step left B as this page's target, so it is cleared to make the page name
    // nothing.
    Page(1).Leads = {};
    Log().clear();
    Next();
    EXPECT_EQ(ShownIndex(), 1);
    EXPECT_EQ(Log(), QStringList({"next StubA"})); // not shown again
    // Had the page been shown again as its own successor, it would have become its own back target
    // and Back could not leave it.
    EXPECT_EQ(Page(1).PrevPage, &Page(0));
    Back();
    EXPECT_EQ(ShownIndex(), 0);
}

TEST_F(ShellTest, APageHoldingBackKeepsItDisabled)
{
    StartStubs();
    // The page is looked up when the hook runs, and the hold is taken during the show, before the
    // shell is asked for the button's state.
    Page(1).OnShow = [this] { Page(1).HoldPrev(true); };
    NextTo(0, TParamPageClass::Of<TStubA>());
    EXPECT_FALSE(Enabled("btnPrev"));
    EXPECT_TRUE(Enabled("btnNext"));
    // Calls the shell directly, past the disabled button, so the hold has to be respected there
    // too.
    Window().Prev();
    EXPECT_EQ(ShownIndex(), 1);
    // Also when the page stays on a refused Next.
    Page(1).Leads = {};
    Next();
    EXPECT_FALSE(Enabled("btnPrev"));
}

TEST_F(ShellTest, CaptionWithAndWithoutN7Ini)
{
    const QString start = QStringLiteral("Zorvane ") + QString::fromStdString(GetModuleVersion()) +
                          QStringLiteral(" (%1-bit)").arg(sizeof(void*) * 8);
    const struct {
        const char* Name;
        // Optional, because no file and an empty file are different cases: the file's presence
        // switches the mode on, and its content does not matter.
        std::optional<QByteArray> File;
        bool N7;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"empty file", QByteArray(), true},
        {"any content", QByteArray("[x]\nnot read\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        if (c.File) {
            // The file object ends with this block, which closes and flushes it before the shell
            // starts and looks for it.
            QFile file(folder.filePath("N7.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.File);
        }
        StartStubs(folder.path() + "/");
        EXPECT_EQ(Window().windowTitle(), c.N7 ? start + " [N7]" : start);
        EXPECT_EQ(Controller()->N7Mode, c.N7);
    }
}

TEST_F(ShellTest, CloseTellsEveryPageThenFreesTheDriverThenThePages)
{
    CreateDriver();
    StartStubs();
    CloseAndFree();
    // The close event reaches all five pages, also those not shown, before anything is freed. The
    // "(no driver)" in each line proves that the driver went before the first page.
    EXPECT_EQ(Log(), QStringList({"close StubZero", "close StubA", "close StubB", "close StubDerived1",
                                  "close StubDerived2", "free StubZero (no driver)", "free StubA (no driver)",
                                  "free StubB (no driver)", "free StubDerived1 (no driver)",
                                  "free StubDerived2 (no driver)"}));
    EXPECT_EQ(Controller()->CurrentPage, nullptr);
}

TEST_F(ShellTest, SettingsDisconnectThenOpenTheDriverDialogWhateverTheyAnswer)
{
    CreateDriver();
    // Both calls fail on purpose. The dialog must open although Disconnect returned -1, and
    // neither code may appear as an error.
    Script().Results("Disconnect", {-1}).Results("ShowProperties", {-3});
    StartStubs();
    Recorder().Clear();
    ASSERT_TRUE(Enabled("btnMenu"));
    Settings();
    EXPECT_EQ(Transcript(), Lines({"call Disconnect -> -1", "call ShowProperties -> -3"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST(ControllerTest, ClearRegParamsResetsTheRunsInputsOnly)
{
    TController c;
    TRegParams& r = c.RegParams;
    const QString x = QStringLiteral("x");
    // Every field is first given a value different from its reset value, so the checks below can
    // tell a field that was cleared from one that was kept.
    for (QString* s : {&r.INN, &r.RNM, &r.User, &r.Cashier, &r.Address, &r.AutomatNumber, &r.TaxOfficeURL,
                       &r.SenderEmail, &r.PayPlace, &r.OFDName, &r.OFDUrl, &r.OFDINN, &r.OFDServer, &r.CashierINN,
                       &r.N7FactoryCode, &r.FNSerial, &r.KKTSerial, &r.FiscalSign, &r.VersionKKT, &r.ServerKM})
        *s = x;
    for (uint8_t* b : {&r.TaxSystem, &r.Agent, &r.WorkMode, &r.WorkModeEx})
        *b = 3;
    for (int32_t* i : {&r.ReasonCode, &r.FFD, &r.OFDPort, &r.DocType, &r.DocNumber, &r.PortKM})
        *i = 7;
    for (bool* f : {&r.FirstTime, &r.OFDEnabled, &r.NewFN, &r.PrinterInAutomat, &r.LotterySign, &r.GameSign,
                    &r.ExciseSign, &r.DeliveryTradeSign, &r.PayTerminalSign})
        *f = true;
    r.ReasonCodesEx = 0x55;
    r.DateTime = TDateTime(46000.5);

    c.ClearRegParams();

    for (const QString* s : {&r.INN, &r.RNM, &r.User, &r.Cashier, &r.Address, &r.AutomatNumber, &r.TaxOfficeURL,
                             &r.SenderEmail, &r.PayPlace, &r.OFDName, &r.OFDUrl, &r.OFDINN, &r.OFDServer,
                             &r.CashierINN})
        EXPECT_TRUE(s->isEmpty());
    // Unset choices have marks of their own and are not 0: NotChosen for these bytes and 255 for
    // the reason code and FFD, while the port does go to 0.
    for (const uint8_t* b : {&r.TaxSystem, &r.Agent, &r.WorkMode, &r.WorkModeEx})
        EXPECT_EQ(*b, NotChosen);
    EXPECT_EQ(r.ReasonCode, 255);
    EXPECT_EQ(r.FFD, 255);
    EXPECT_EQ(r.OFDPort, 0);
    // Kept: what the device reported, the N7 data and the run's choices.
    for (const QString* s : {&r.N7FactoryCode, &r.FNSerial, &r.KKTSerial, &r.FiscalSign, &r.VersionKKT, &r.ServerKM})
        EXPECT_EQ(*s, x);
    for (const int32_t* i : {&r.DocType, &r.DocNumber, &r.PortKM})
        EXPECT_EQ(*i, 7);
    for (const bool* f : {&r.FirstTime, &r.OFDEnabled, &r.NewFN, &r.PrinterInAutomat, &r.LotterySign, &r.GameSign,
                          &r.ExciseSign, &r.DeliveryTradeSign, &r.PayTerminalSign})
        EXPECT_TRUE(*f);
    EXPECT_EQ(r.ReasonCodesEx, 0x55u);
    EXPECT_EQ(r.DateTime, TDateTime(46000.5));
}

TEST(ParamPagesTest, PagesLeaveTheirListAndTheListFreesThem)
{
    TestApplication();
    auto pages = std::make_unique<TParamPages>();
    EXPECT_EQ(pages->Count(), 0);
    auto* a = vcl::CreateForm<TStubA>();
    auto* b = vcl::CreateForm<TStubB>();
    // Setting the owner enters the page in the list, and its index follows the order of entry, so
    // b is at 1 behind a.
    a->SetOwner(pages.get());
    b->SetOwner(pages.get());
    vcl::SetTag(b, 7);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(pages->PageIndexByTag(7), 1);
    EXPECT_EQ(pages->PageIndexByTag(8), -1);
    // A page deleted on its own takes itself out of the list, and b moves up from 1 to 0.
    // Otherwise the list would later free a second time.
    delete a;
    EXPECT_EQ(pages->Count(), 1);
    EXPECT_EQ(b->Index(), 0);
    // Drops the line written by deleting a, so what remains shows that the list freed b alone.
    Log().clear();
    pages.reset();
    EXPECT_EQ(Log(), QStringList({"free StubB (no driver)"}));
    // This test has no fixture to clear the shared log, so it does so itself.
    Log().clear();
}

} // namespace

#include "ShellTest.moc"
