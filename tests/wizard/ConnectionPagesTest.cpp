// The pages that open and close a run: the connection page (driver object
// and version), the port-type page (connection kind and password) and the
// final page, in the wizard's own window.

#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuConnectDevice.h"
#include "wizard/fmuFinalMessage.h"
#include "wizard/fmuSelectPortType.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Checks how a wizard run begins and ends: whether the driver is present and new enough, which
// connection and password are chosen, and how the final page leads back to the start. Most tests
// script the driver's properties, call Start to build the wizard, and then move with Next, Back
// and Home. Results are read from three places: the shown page and its controls, the controller's
// state, and the recorded driver calls. Script values that matter on opening are set before Start,
// and the recorder is cleared just before the step under test.
const QString MissingDriver = QStringLiteral(
    "Внимание! Не установлен драйвер ФР\nДля корректной работы установите драйвер версии не ниже 4.13.0.594 и "
    "перезапустите приложение");
const QString OldDriver = QStringLiteral(
    "Внимание! Установленная версия драйвера ФР меньше минимальной\nДля корректной работы необходима версия не ниже "
    "4.13.0.594");

class ConnectDeviceTest : public WizardFixture {
protected:
    // The version reaches the wizard as four separate driver properties; the tests set them before
    // Start, because the connection page judges them when it opens.
    void DriverVersion(int major, int minor, int release, int build)
    {
        Script()
            .Set("DriverMajorVersion", major)
            .Set("DriverMinorVersion", minor)
            .Set("DriverRelease", release)
            .Set("DriverBuild", build);
    }
    QLabel* Info() { return Control<QLabel>("lblInfo"); }
};

TEST_F(ConnectDeviceTest, OpensOnTheConnectionPage)
{
    DriverVersion(4, 15, 0, 700);
    Start();
    EXPECT_EQ(Caption(), "Подключите устройство");
    EXPECT_EQ(Text("lbl1"), "1. Подключите устройство к  ПК\n2. Включите устройство, дождитесь звукового сигнала\n"
                            "3. Нажмите \"Далее\"");
    EXPECT_FALSE(Info()->isVisible());
    EXPECT_TRUE(Enabled("btnNext"));
    EXPECT_TRUE(Enabled("btnMenu"));
    EXPECT_FALSE(Enabled("btnPrev"));
    ASSERT_NE(WizardDriver, nullptr);
    EXPECT_TRUE(WizardDriver->OFDExchangeSuspended());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ConnectDeviceTest, PagesStandInTheirFixedOrder)
{
    Start();
    EXPECT_EQ(IndexOf(PageClass::TfmConnectDevice), 0);
    EXPECT_GT(IndexOf(PageClass::TfmFinalMessage), 0);
    EXPECT_GT(IndexOf(PageClass::TfmSelectPortType), IndexOf(PageClass::TfmFinalMessage));
    EXPECT_GT(IndexOf(PageClass::TfmSelectWorkType), IndexOf(PageClass::TfmSearchDevice));
}

TEST_F(ConnectDeviceTest, WithoutTheDriverNextAndSettingsStayOffAlsoAfterHome)
{
    // Creation of the driver object itself fails here, so WizardDriver stays null and even the
    // settings button is off, unlike the case of an old driver.
    Install().FailCreation("Класс не зарегистрирован");
    Start();
    EXPECT_EQ(WizardDriver, nullptr);
    EXPECT_TRUE(Info()->isVisible());
    EXPECT_EQ(Info()->text(), MissingDriver);
    // The first pass looks at the page as opened; the Home at its end prepares the second, which
    // must find the same state.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "shown" : "after Home");
        EXPECT_FALSE(Enabled("btnNext"));
        EXPECT_FALSE(Enabled("btnMenu"));
        EXPECT_FALSE(Enabled("btnPrev"));
        EXPECT_EQ(ShownIndex(), 0);
        Home();
    }
    // Nothing reaches a missing driver: Enter and the controller do nothing.
    Controller()->Next();
    QTest::keyClick(&Window(), Qt::Key_Return);
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ConnectDeviceTest, VersionsBelowTheMinimumAreRefused)
{
    const struct {
        int Major, Minor, Release, Build;
        bool Accepted;
    } cases[] = {
        {4, 13, 0, 593, false}, {4, 13, 0, 594, true}, {4, 14, 0, 0, true},
        {5, 0, 0, 0, true},     {4, 12, 9, 9999, false}, {3, 99, 99, 9999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Major) + "." + std::to_string(c.Minor) + "." + std::to_string(c.Release) + "." +
                     std::to_string(c.Build));
        // The driver of the previous pass is dropped so that Start meets the newly scripted
        // version.
        FreeGlobalDriver();
        DriverVersion(c.Major, c.Minor, c.Release, c.Build);
        Start();
        EXPECT_EQ(Enabled("btnNext"), c.Accepted);
        EXPECT_EQ(Info()->isVisible(), !c.Accepted);
        if (!c.Accepted) {
            EXPECT_EQ(Info()->text(), OldDriver);
        }
        // The settings stay at hand, to point the driver elsewhere.
        EXPECT_TRUE(Enabled("btnMenu"));
        Home();
        // Going Home must not switch on a button that the version check had switched off.
        EXPECT_EQ(Enabled("btnNext"), c.Accepted);
    }
}

TEST_F(ConnectDeviceTest, NextLeadsToThePortTypePage)
{
    Script().Set("SysAdminPassword", 30);
    Start();
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectPortType));
    EXPECT_EQ(Caption(), "Выберите тип подключения к ККТ");
    EXPECT_TRUE(Enabled("btnPrev"));
    Back();
    EXPECT_EQ(ShownIndex(), 0);
}

class SimulatedConnectTest : public SimulatedWizardFixture {};

TEST_F(SimulatedConnectTest, TheSimulatedDriverIsNewEnoughUnlessConfiguredOtherwise)
{
    const struct {
        const char* Version; // nullptr: the simulator's own
        bool Accepted;
        bool Created;
    } cases[] = {
        {nullptr, true, true},
        {"4.13.0.593", false, true},
        {" 4.13.0.594 ", true, true},
        {"4.13.0", false, false},
        {"4.13.0.65536", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version ? c.Version : "default");
        // The optional leaves the variable alone in the default case, and otherwise keeps the
        // ScopedEnv object alive through Start until the pass ends.
        std::optional<ScopedEnv> version;
        if (c.Version)
            version.emplace("KELVO_SIMDRIVERVERSION", c.Version);
        FreeGlobalDriver();
        Start();
        EXPECT_EQ(WizardDriver != nullptr, c.Created);
        EXPECT_EQ(Enabled("btnNext"), c.Accepted);
        EXPECT_EQ(Control<QLabel>("lblInfo")->isVisible(), !c.Accepted);
    }
}

class PortTypeTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        Script().Set("SysAdminPassword", 30);
        Start();
        Next();
        ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectPortType));
        // Start and Next have already talked to the driver; clearing here lets the tests expect an
        // empty transcript until the page itself acts.
        Recorder().Clear();
    }
};

TEST_F(PortTypeTest, ShowsTheDriversPasswordMaskedAndTheFirstEntry)
{
    auto* edit = Control<QLineEdit>("edtSysAdminPassword");
    EXPECT_EQ(edit->text(), "30");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    auto* list = Control<QListWidget>("listBox");
    EXPECT_EQ(list->currentRow(), 0);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "COM-порт");
    EXPECT_EQ(list->item(1)->text(), "TCP (Ethernet, WiFi, RNDIS)");
    EXPECT_EQ(Text("lbl1"), "Пароль системного администратора:");
    // Typing takes digits only.
    edit->clear();
    // Key events pass through the field's input filter, so the letter and the dash are dropped and
    // 123 remains.
    QTest::keyClicks(edit, "1a2-3");
    EXPECT_EQ(edit->text(), "123");
}

TEST_F(PortTypeTest, TheEntryChoosesTheConnectionAndTheNextPage)
{
    const struct {
        int Row;
        TParamPageClass Next;
        bool Com;
    } cases[] = {
        {0, PageClass::TfmSearchDevice, true},
        {1, PageClass::TfmTCPParams, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        // The flag is preset to the opposite of the expected value, so a page that forgot to set
        // it would fail.
        Controller()->IsComConnection = !c.Com;
        SelectRow("listBox", c.Row);
        SetText("edtSysAdminPassword", "45");
        Recorder().Clear();
        Next();
        EXPECT_EQ(Controller()->IsComConnection, c.Com);
        EXPECT_EQ(Controller()->NextPageClass, c.Next);
        TranscriptFilter passwords;
        passwords.Names = {"SysAdminPassword", "Password"};
        // Next hands the typed password to two driver properties, SysAdminPassword first and
        // Password second.
        EXPECT_EQ(Transcript(passwords), Lines({"put SysAdminPassword=45", "put Password=45"}));
        ASSERT_GT(IndexOf(c.Next), 0);
        EXPECT_EQ(ShownIndex(), IndexOf(c.Next));
        // Back returns to the port-type page, from which the next case has to start.
        Back();
        ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectPortType));
    }
}

TEST_F(PortTypeTest, ShowingAgainShowsTheDriversPasswordNotTheLastTyped)
{
    // The typed 77 is not kept: each showing takes the password from the driver, 30 at first and
    // 12 once the script has changed.
    SetText("edtSysAdminPassword", "77");
    Back();
    Next();
    EXPECT_EQ(Text("edtSysAdminPassword"), "30");
    Script().Set("SysAdminPassword", 12);
    Back();
    Next();
    EXPECT_EQ(Text("edtSysAdminPassword"), "12");
}

TEST_F(PortTypeTest, APasswordThatIsNoNumberStopsNextWithoutShowingIt)
{
    // The three texts are an empty one, one with a letter, and a number beyond the 32-bit limit of
    // 2147483647. They are set rather than typed, as typing would drop the letter.
    for (const char* text : {"", "12x4", "99999999999"}) {
        SCOPED_TRACE(text);
        // Errors pile up over the passes, so only those added after this point are compared.
        const qsizetype before = Errors().size();
        SetText("edtSysAdminPassword", text);
        Next();
        EXPECT_EQ(Errors().mid(before),
                  QStringList({"Значение в поле \"Пароль системного администратора\" не является целым числом"}));
        EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectPortType));
        // The number is checked before anything is sent, so a refused password leaves no trace in
        // the driver calls.
        EXPECT_TRUE(Transcript().empty());
    }
}

TEST_F(PortTypeTest, DoubleClickOnTheListPressesNext)
{
    SelectRow("listBox", 1);
    auto* list = Control<QListWidget>("listBox");
    // visualItemRect gives viewport coordinates, which is why the double click is sent to the
    // viewport and not to the list.
    const QPoint item = list->visualItemRect(list->item(1)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    EXPECT_FALSE(Controller()->IsComConnection);
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmTCPParams);
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmTCPParams));
}

class FinalMessageTest : public WizardFixture {};

TEST_F(FinalMessageTest, NextReturnsToTheConnectionPage)
{
    Start();
    TParamPage* final = Window().Pages()->PageByClass(PageClass::TfmFinalMessage);
    ASSERT_NE(final, nullptr);
    // The page is reached by a jump instead of by steps, so the controller's current page and the
    // window's shown page are set by hand to the same one before Next.
    Controller()->CurrentPage = final;
    Window().ShowPageAt(final->Index());
    EXPECT_EQ(Caption(), "Завершение");
    EXPECT_EQ(Text("lblInfo"), "Все шаги выполнены. \nНажмите \"Далее\" для возврата в начало");
    Next();
    EXPECT_EQ(ShownIndex(), 0);
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmConnectDevice);
}

} // namespace
