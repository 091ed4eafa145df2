/*
 * Drives the real main window with scripted dialogs, a message recorder and a temporary
 * configuration folder. Making a window reads the language file and the stored settings, and
 * destroying it saves the settings, so two windows in a row act as two starts of the program.
 * Tests add probe pages that log the calls they get in gLog, or change the shared driver and look
 * at what the window shows. Driver, language, catalogue and Qt's translation are process-wide, so
 * the fixture resets them before or after each test.
 */
#include "foundation/VersionInfo.h"
#include "foundation/untDriver.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/QtTranslation.h"
#include "platform/vcl/Registry.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PageRegistry.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "testprog/frame/untParams.h"
#include "testprog/frame/untScreen.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QSplitter>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace {

// Shared by all probe pages. SetUp clears it, and a test clears it again right before the step it
// checks, so that calls made while the window was being set up do not count.
QStringList gLog;

// A page that notes what the main window does to it.
class TfmProbe : public TPage {
public:
    explicit TfmProbe(QWidget* AOwner) : TPage(AOwner) { setWindowTitle(QStringLiteral("Проба")); }
    // The object name comes first in each entry so that two pages of this class can be told apart:
    // the first one added is fmProbe, the next fmProbe_1.
    void Initialize() override { gLog << objectName() + " Initialize"; }
    void UpdatePage() override { gLog << objectName() + " UpdatePage"; }
    void UpdateObject() override { gLog << objectName() + " UpdateObject"; }
};

// A page with one setting.
class TfmSetting : public TPage {
public:
    explicit TfmSetting(QWidget* AOwner) : TPage(AOwner)
    {
        chbSetting = new QCheckBox(this);
        // The name is needed for storing: it becomes the last part of the value's name, as in
        // "fmSetting.chbSetting".
        chbSetting->setObjectName("chbSetting");
    }
    QCheckBox* chbSetting;
};

const QString Key = QString::fromLatin1(ParamsKey);
// A class id meant to match no installed driver, so that creating the driver object fails.
const char* const MissingDriver = "{00000000-0000-0000-0000-0000000000AA}";

// Each test has a configuration folder of its own (store and language file)
// and starts with no driver object and no language read.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        // Drops a driver object left by an earlier test, so its password and connection settings
        // do not leak in and the next Driver() call makes a new one.
        FreeDriver();
        gLog.clear();
    }
    void TearDown() override
    {
        FreeDriver();
        ClearLanguageCache();
        BindTextDomain(CatalogueDomain, QStringLiteral(KELVO_TEST_LOCALE_DIR));
        UseLanguage("RU");
        // Qt's own texts were set for the whole process when a window was made, and they stay
        // after the window is gone.
        vcl::UseQtTranslation({});
        configEnv.reset();
    }
    // The form has no owner, so the smart pointer deletes it. That moment matters: destroying the
    // window is what saves its settings.
    static std::unique_ptr<TfmMain> NewMain() { return std::unique_ptr<TfmMain>(vcl::CreateForm<TfmMain>()); }
    static QStringList Items(const TfmMain& fm)
    {
        QStringList items;
        for (int i = 0; i < fm.ListBox->count(); ++i)
            items << fm.ListBox->item(i)->text();
        return items;
    }
    // Puts values into the store as an earlier run left them.
    void Store(const std::function<void(vcl::TRegistry&)>& write)
    {
        vcl::TRegistry reg;
        // The second argument lets the key be created, since a fresh configuration folder has
        // none. A failed ASSERT leaves only this helper.
        ASSERT_TRUE(reg.OpenKey(Key, true));
        write(reg);
        reg.CloseKey();
    }

    // Members are built in this order and before SetUp runs, so this call comes ahead of the one
    // there. Moving it below dialogs would break the order that they need.
    vcl::Application& app = TestApplication(); // before the scripted dialogs
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

TEST_F(MainWindowTest, TwelveGroupsListedInOrder)
{
    auto fm = NewMain();
    const QStringList items = Items(*fm);
    // An ASSERT, because the checks below index into the list and would run past its end if it
    // were shorter.
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), "  01. Состояние");
    EXPECT_EQ(items.at(2), "  03. ФН чеки (ФФД 1.05-1.2)");
    EXPECT_EQ(items.last(), "  12. Lindrex");
    // Each group holds its pages in order, on tabs with their captions.
    int count = 0;
    const std::vector<TPageGroup> registry = PageRegistry();
    for (int g = 0; g < int(registry.size()); ++g) {
        QTabWidget* tabs = fm->GroupAt(g)->PageControl;
        ASSERT_EQ(tabs->count(), int(registry[g].Pages.size())) << g;
        // Pages() lists each group and then its pages. With two tabs in the first group count
        // becomes 3, so tab 0 is item 3 - 2 + 0 = 1, and item 0 is the group itself.
        count += 1 + tabs->count();
        for (int t = 0; t < tabs->count(); ++t) {
            const TPage* page = fm->Pages()->GetItem(count - tabs->count() + t);
            EXPECT_EQ(tabs->tabText(t), page->windowTitle());
            // The tab's widget is a container around the page and not the page itself, hence the
            // ancestor check.
            EXPECT_TRUE(tabs->widget(t)->isAncestorOf(page));
        }
    }
    EXPECT_EQ(fm->Pages()->Count(), count);
    // The first group is shown when nothing was stored.
    EXPECT_EQ(fm->CurrentPage(), fm->GroupAt(0));
    EXPECT_EQ(fm->ListBox->currentRow(), 0);
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(MainWindowTest, PagesGoOnTabsWithTheirCaptions)
{
    auto fm = NewMain();
    const int pages = fm->Pages()->Count();
    TfmTabbedPage* group = fm->AddTabbedPage("Проба");
    // The twelve built-in groups fill rows 0 to 11, so the new one is at row 12. Its caption
    // counts from one and its object name from zero.
    EXPECT_EQ(fm->ListBox->item(12)->text(), "  13. Проба");
    EXPECT_EQ(group->objectName(), "fmTabbedPage_12");
    fm->AddTabItem(group, PageClass<TfmProbe>);
    fm->AddTabItem(group, PageClass<TfmProbe>);
    // Without a group no page is added. The count below grows by three: the group itself and the
    // two probes put on it.
    fm->AddTabItem(nullptr, PageClass<TfmProbe>);
    ASSERT_EQ(group->PageControl->count(), 2);
    EXPECT_EQ(group->PageControl->tabText(1), "Проба");
    EXPECT_EQ(fm->Pages()->Count(), pages + 3);
    EXPECT_EQ(fm->Pages()->GetItem(pages + 2)->objectName(), "fmProbe_1");
    gLog.clear();
    fm->InitializePages();
    // Pages are initialized in the order they were added; the built-in pages write nothing to this
    // log.
    EXPECT_EQ(gLog, QStringList({"fmProbe Initialize", "fmProbe_1 Initialize"}));
}

TEST_F(MainWindowTest, SwitchingGroupsStoresTheOldPageAndRefreshesTheNew)
{
    auto fm = NewMain();
    TfmTabbedPage* first = fm->AddTabbedPage("Первая");
    TfmTabbedPage* second = fm->AddTabbedPage("Вторая");
    fm->AddTabItem(first, PageClass<TfmProbe>);
    fm->AddTabItem(second, PageClass<TfmProbe>);
    // Rows 12 and 13 are the two groups added after the twelve built-in ones.
    fm->ListBox->setCurrentRow(12);
    EXPECT_EQ(fm->CurrentPage(), first);
    gLog.clear();
    fm->ShowPage(first); // already shown: nothing
    fm->ListBox->setCurrentRow(13);
    // The old page has to hand its values over before the new one reads, or the new page would
    // show what was true before the edit.
    EXPECT_EQ(gLog, QStringList({"fmProbe UpdateObject", "fmProbe_1 UpdatePage"}));
    EXPECT_EQ(fm->CurrentPage(), second);
    // The window is never shown here, so isVisible would be false for both groups; isVisibleTo
    // tells which one would show with it.
    EXPECT_FALSE(first->isVisibleTo(fm.get()));
    EXPECT_TRUE(second->isVisibleTo(fm.get()));
}

// Every page is made at the start, but only the group shown is styled and
// laid out then; another group's pages are when it is first shown.
TEST_F(MainWindowTest, PagesOfGroupsNotShownAreLeftAloneAtTheStart)
{
    auto fm = NewMain();
    int pages = 0;
    // Starts at 1 because group 0 is shown at the start and its pages may well be styled by then.
    for (int row = 1; row < fm->ListBox->count(); ++row) {
        for (TPage* page : fm->GroupAt(row)->findChildren<TPage*>()) {
            ++pages;
            // Qt sets this attribute when it first styles a widget, so a clear one proves the page
            // was left alone.
            EXPECT_FALSE(page->testAttribute(Qt::WA_WState_Polished)) << page->objectName().toStdString();
        }
    }
    // Without any page found, the loop above would pass while checking nothing.
    EXPECT_GT(pages, 0);

    TfmTabbedPage* group = fm->AddTabbedPage("Проба");
    fm->AddTabItem(group, PageClass<TfmProbe>);
    fm->AddTabItem(group, PageClass<TfmProbe>);
    // The probe declares no meta-object of its own, so findChild can look only for TPage; the
    // dynamic_cast then confirms the real class.
    auto* first = dynamic_cast<TfmProbe*>(group->PageControl->widget(0)->findChild<TPage*>());
    auto* second = dynamic_cast<TfmProbe*>(group->PageControl->widget(1)->findChild<TPage*>());
    ASSERT_TRUE(first && second);
    auto* layout = new QHBoxLayout(first);
    layout->addWidget(new QLineEdit(first));
    fm->show();
    gLog.clear();
    fm->ListBox->setCurrentRow(fm->ListBox->count() - 1);
    EXPECT_TRUE(first->isVisible());
    // The layout fills the page right after the row changes, with no event loop run in between, so
    // the switch itself must lay the page out.
    EXPECT_EQ(layout->geometry(), first->rect());
    EXPECT_FALSE(second->isVisible());
    group->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(second->isVisible());
    // The first entry comes from showing the group. The other two come from changing the tab,
    // which follows the same rule as changing groups: the page left stores first, then the page
    // entered refreshes.
    EXPECT_EQ(gLog, QStringList({"fmProbe UpdatePage", "fmProbe UpdateObject", "fmProbe_1 UpdatePage"}));
}

TEST_F(MainWindowTest, StatusPanelFollowsTheAction)
{
    auto fm = NewMain();
    fm->AddTabItem(fm->GroupAt(0), PageClass<TfmProbe>);
    TPage* page = fm->Pages()->GetItem(1);
    fm->edtResult->setText("old");
    {
        // The action works by its lifetime. Its start empties the panel, and its end at the
        // closing brace fills it from the driver, so the driver call must lie inside the block.
        TPageAction action(page);
        EXPECT_EQ(fm->edtResult->text(), "");
        EXPECT_EQ(fm->edtTime->text(), "");
        ASSERT_EQ(Driver().GetECRStatus(), 0);
    }
    TDriver& driver = Driver();
    ASSERT_FALSE(driver.ResultCodeDescription().isEmpty());
    EXPECT_EQ(fm->edtResult->text(), "(0) " + driver.ResultCodeDescription());
    EXPECT_EQ(fm->edtInput->text(), driver.ECRInput());
    EXPECT_FALSE(fm->edtInput->text().isEmpty());
    EXPECT_EQ(fm->edtOutput->text(), driver.ECROutput());
    EXPECT_EQ(fm->edtOperator->text(), QString::number(driver.OperatorNumber()));
    // The time differs from run to run, so only the unit is checked.
    EXPECT_TRUE(fm->edtTime->text().endsWith(" мс")) << fm->edtTime->text().toStdString();
    // Between actions the panel keeps the last one's values.
    PageNotifier()->DoChange(ctStart);
    EXPECT_EQ(fm->edtResult->text(), "");
}

TEST_F(MainWindowTest, CaptionShowsTheConnection)
{
    auto fm = NewMain();
    const QString def = fm->GetDefCaption();
    // The bit count comes from the pointer size: 8 bytes give "64-bit".
    EXPECT_EQ(def, "Тест драйвера кассовой техники " + QString::fromStdString(GetFileVersionInfoStr())
                       + QStringLiteral(" (%1-bit)").arg(sizeof(void*) * 8));
    struct Case {
        int type, com, baud;
        const char* ip;
        int port;
        QString tail;
        const char* computer = "localhost";
    };
    // The connection type picks the form of the tail: 6 shows the TCP address and port, 0 the
    // serial port, 1 and 2 a computer with its port, and 3 nothing. Baud code 6 shows as 115200
    // and 2 as 9600, while 10 and -1 are outside the table and show as 4800.
    const Case cases[] = {
        {6, 1, 0, "192.168.1.10", 7778, " [TCP: 192.168.1.10: 7778]"},
        {0, 3, 6, "", 0, " [Serial: COM3 Baudrate 115200]"},
        {0, 3, 10, "", 0, " [Serial: COM3 Baudrate 4800]"},
        {0, 3, -1, "", 0, " [Serial: COM3 Baudrate 4800]"},
        {1, 2, 2, "", 0, " [DCOM:localhost COM2 Baudrate 9600]"},
        {3, 3, 6, "", 0, ""},
        // The driver's texts are shown as they are, never read as a format.
        {2, 2, 2, "", 0, " [DCOM:PC%1%2 COM2 Baudrate 9600]", "PC%1%2"},
        {6, 1, 0, "%1%2", 7778, " [TCP: %1%2: 7778]"},
    };
    for (const Case& c : cases) {
        TDriver& driver = Driver();
        // The driver object is the same in all cases, so each case sets all the values; otherwise
        // a case could pass or fail by what the one before it left.
        driver.setConnectionType(c.type);
        driver.setComNumber(c.com);
        driver.setBaudRate(c.baud);
        driver.setIPAddress(QString::fromLatin1(c.ip));
        driver.setTCPPort(c.port);
        driver.setComputerName(QString::fromLatin1(c.computer));
        fm->UpdateCaption();
        EXPECT_EQ(fm->windowTitle(), def + c.tail) << c.type << " " << c.baud;
    }
}

TEST_F(MainWindowTest, EnglishIsWrittenAndTakesEffectAtTheNextStart)
{
    auto fm = NewMain();
    const QString caption = fm->windowTitle();
    ASSERT_TRUE(fm->miRussian->isChecked());
    fm->miEnglish->trigger();
    EXPECT_EQ(vcl::TIniFile(GetLanguageParamsFileName()).ReadString("Locale", "Lang", ""), "EN");
    EXPECT_EQ(dialogs.Transcript, QStringList({"information: Для измения языка необходимо перезапустить приложение"}));
    EXPECT_EQ(dialogs.Captions, QStringList({"Внимание"}));
    // The tick shows the choice for the next start, not the language in use, which stays Russian
    // in GetLanguage, the caption and the buttons.
    EXPECT_TRUE(fm->miEnglish->isChecked());
    EXPECT_FALSE(fm->miRussian->isChecked());
    EXPECT_EQ(GetLanguage(), "RU");
    EXPECT_EQ(fm->windowTitle(), caption);
    EXPECT_EQ(fm->btnClose->text(), "Закрыть");
    fm->miRussian->trigger();
    EXPECT_TRUE(fm->miRussian->isChecked());
    EXPECT_FALSE(fm->miEnglish->isChecked());
}

// Each menu title and item has one access key, none taken twice in one
// menu, in Russian and, through the program's own catalogue, in English.
TEST_F(MainWindowTest, MenusHaveAccessKeysInBothLanguages)
{
    const auto accessKey = [](QString text) {
        // A doubled ampersand is how Qt writes a literal one, so these go first and do not count
        // as access keys.
        text.remove(QStringLiteral("&&"));
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // No mark, a mark at the very end or more than one mark gives a null character, which the
        // caller reports. "В&ыход" gives "ы", and lowering the case makes "&File" and "&file"
        // clash.
        if (at < 0 || at + 1 >= text.size() || text.count(QLatin1Char('&')) != 1)
            return QChar();
        return text.at(at + 1).toLower();
    };
    const auto checkKeys = [&](const QList<QAction*>& actions, const char* language) {
        QString keys;
        for (const QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QChar key = accessKey(action->text());
            EXPECT_FALSE(key.isNull()) << language << ' ' << action->text().toStdString();
            EXPECT_FALSE(keys.contains(key)) << language << ' ' << action->text().toStdString();
            keys += key;
        }
    };
    // The program binds ./locale when there is one.
    const QString saved = QDir::currentPath();
    // Going to the parent of the built locale folder makes ./locale the program's real catalogue
    // and not the test one.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(QStringLiteral(KELVO_PROGRAM_LOCALE_DIR)).absolutePath()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(saved); });
    for (const char* language : {"RU", "EN"}) {
        // Writing the choice, forgetting the cached answer and making a new window together act as
        // a restart in that language.
        SetLanguage(language);
        ClearLanguageCache();
        auto fm = NewMain();
        checkKeys(fm->MainMenu->actions(), language);
        for (const QAction* title : fm->MainMenu->actions())
            checkKeys(title->menu()->actions(), language);
        if (QLatin1String(language) == QLatin1String("EN")) {
            EXPECT_EQ(fm->MainMenu->actions().value(0)->text(), "&File");
            EXPECT_EQ(fm->miShowProperties->text(), "&Driver properties...");
            EXPECT_EQ(fm->miAbout->text(), "&About...");
        }
    }
}

TEST_F(MainWindowTest, QtsOwnButtonsSpeakTheProgramsLanguage)
{
    // Makes a new box for each call, since a button gets its text when it is created and an old
    // box would keep the former language.
    const auto cancelText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    };
    // The window is destroyed at once; its making alone switches Qt's texts, and that effect
    // stays.
    NewMain();
    EXPECT_EQ(cancelText(), "Отмена");
    SetLanguage("EN");
    ClearLanguageCache();
    NewMain();
    EXPECT_EQ(cancelText(), "Cancel");
}

TEST_F(MainWindowTest, UnwritableLanguageFileKeepsTheTicks)
{
    auto fm = NewMain();
    // A file where the folder should be: the language file cannot be written.
    QDir(config.path() + "/VEXOLT").removeRecursively();
    QFile blocker(config.path() + "/VEXOLT");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fm->miEnglish->trigger();
    // The failure goes out as one message, and the notice about restarting must not appear, as
    // nothing was saved.
    EXPECT_EQ(reporter.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Transcript.isEmpty());
    // Triggering a checkable action moves its tick before the handler runs, so after the failure
    // the handler has to put both ticks back.
    EXPECT_TRUE(fm->miRussian->isChecked());
    EXPECT_FALSE(fm->miEnglish->isChecked());
}

TEST_F(MainWindowTest, PasswordFieldTakesDigitsAndCheckedPastes)
{
    auto fm = NewMain();
    QLineEdit* edit = fm->edtPassword;
    EXPECT_EQ(edit->text(), QString::number(Driver().Password()));
    edit->clear();
    reporter.Messages.clear();
    // Only 1, 2 and 3 get through; the letters, the space and the hyphen are dropped as they are
    // typed. The driver has the password at once, without the field being left.
    QTest::keyClicks(edit, "1a2 b-3");
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(Driver().Password(), 123);

    // Digits only, so it passes the character check and is refused for another reason than "12a"
    // is, with another message.
    const QString tooLong(1025, QLatin1Char('1'));
    const QString tooLongMessage = "Некорректное значение в поле \"Password\"";
    const QString notIntegerMessage = "Значение в поле \"Password\" не является целым числом";
    struct Case {
        QString clipboard;
        QString message;
    };
    const Case cases[] = {{tooLong, tooLongMessage}, {"12a", notIntegerMessage}};
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.clipboard);
        // Keys.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The context menu.
        std::unique_ptr<QMenu> menu(fm->CreatePasswordMenu());
        QAction* paste = menu->findChild<QAction*>("miPastePassword");
        ASSERT_NE(paste, nullptr);
        // Whether the menu offers the item depends on its own rules, so it is enabled here to make
        // sure that the paste is checked again when it runs.
        paste->setEnabled(true);
        paste->trigger();
        // One message from the keys and one from the menu, with the same text, and the field keeps
        // 123 after both.
        EXPECT_EQ(reporter.Messages, QStringList({c.message, c.message}));
        EXPECT_EQ(edit->text(), "123");
        reporter.Messages.clear();
    }
    // The password's text never shows in a message.
    EXPECT_FALSE(notIntegerMessage.contains("12a"));

    QGuiApplication::clipboard()->setText("45");
    // Puts the cursor at the end with nothing selected, so pasting 45 after 123 gives 12345
    // instead of replacing the text.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12345");
    EXPECT_EQ(Driver().Password(), 12345);
    EXPECT_TRUE(reporter.Messages.isEmpty());

    // Leaving the field shows the driver's password again.
    Driver().setPassword(30);
    // Sent straight to the field, so the test does not depend on a window system really moving the
    // focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(edit->text(), "30");
    // A menu or a message box taking the focus is no leaving.
    Driver().setPassword(31);
    QFocusEvent popup(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &popup);
    // Still 30 although the driver now has 31: refreshing here would overwrite the field while the
    // user is in its menu.
    EXPECT_EQ(edit->text(), "30");
}

TEST_F(MainWindowTest, PropertiesButtonShowsThePasswordAndRefreshesTheGroup)
{
    auto fm = NewMain();
    TfmTabbedPage* group = fm->AddTabbedPage("Проба");
    fm->AddTabItem(group, PageClass<TfmProbe>);
    fm->ListBox->setCurrentRow(12);
    // Set behind the window's back, so the field can show 29 only if the click reads it from the
    // driver.
    Driver().setPassword(29);
    gLog.clear();
    fm->btnProperties->click();
    EXPECT_EQ(fm->edtPassword->text(), "29");
    // One refresh and no UpdateObject: the page takes the driver's new values and must not write
    // its old ones over them.
    EXPECT_EQ(gLog, QStringList({"fmProbe UpdatePage"}));
}

TEST_F(MainWindowTest, DriverNotInstalledStartOpensAfterOneMessage)
{
    // Set before the window is made. SetUp has freed the driver, so the first use has to create
    // one and reads this variable then.
    ScopedEnv env("KELVO_DRIVERCLASSID", MissingDriver);
    auto fm = NewMain();
    ASSERT_EQ(reporter.Messages.size(), 1);
    EXPECT_TRUE(reporter.Messages.first().startsWith("Ошибка создания объекта драйвера: "))
        << reporter.Messages.first().toStdString();
    EXPECT_EQ(fm->ListBox->count(), 12);
    EXPECT_FALSE(DriverExists());
    // The next action that needs the driver tries again.
    fm->btnProperties->click();
    ASSERT_EQ(reporter.Messages.size(), 2);
    EXPECT_EQ(reporter.Messages.at(1), reporter.Messages.at(0));
    // The status panel ignores it.
    PageNotifier()->DoChange(ctStop);
    EXPECT_EQ(reporter.Messages.size(), 2);
}

TEST_F(MainWindowTest, SettingsSurviveARestart)
{
    {
        auto fm = NewMain();
        fm->AddTabItem(fm->GroupAt(3), PageClass<TfmProbe>);
        // The two probes make sure that group 3 has a tab with index 1 to choose.
        fm->AddTabItem(fm->GroupAt(3), PageClass<TfmProbe>);
        fm->resize(801, 602);
        fm->move(33, 44);
        fm->ListBox->setCurrentRow(3);
        fm->SetTab(1);
        ASSERT_EQ(fm->GetTabIndex(), 1);
    }
    // The block above has destroyed the window and so saved its settings; reading any earlier
    // would find nothing.
    vcl::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    EXPECT_EQ(reg.ReadInteger("PageIndex"), 3);
    EXPECT_EQ(reg.ReadInteger("TabIndex"), 1);
    EXPECT_EQ(reg.ReadInteger("MPWidth"), 801);
    EXPECT_EQ(reg.ReadInteger("MPHeigth"), 602);
    EXPECT_EQ(reg.ReadInteger("MPTop"), 44);
    EXPECT_EQ(reg.ReadInteger("MPLeft"), 33);
    // The password must not reach the store under the name its place in the window would give it.
    EXPECT_FALSE(reg.ValueExists("fmMain.pnlInfo.edtPassword"));

    auto fm = NewMain();
    EXPECT_EQ(fm->CurrentPage(), fm->GroupAt(3));
    EXPECT_EQ(fm->ListBox->currentRow(), 3);
    EXPECT_EQ(fm->size(), QSize(801, 602));
    EXPECT_EQ(fm->pos(), QPoint(33, 44));
}

TEST_F(MainWindowTest, PageValuesAreNamedByTheirPlaceInTheWindow)
{
    {
        auto fm = NewMain();
        fm->AddTabItem(fm->GroupAt(10), PageClass<TfmSetting>);
        fm->Pages()->PageByClass<TfmSetting>()->chbSetting->setChecked(true);
    }
    vcl::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    // The value's name is built from object names, going from the window down to the control.
    // Renaming a widget or changing the nesting changes it, and a value saved by an earlier run
    // would no longer be found. A ticked box is stored as 1.
    EXPECT_EQ(reg.ReadInteger("fmMain.pnlMain.pnlSite.fmTabbedPage_10.PageControl..fmSetting.chbSetting"), 1);
}

TEST_F(MainWindowTest, ComboKeepsItsDesignedItemUnlessTheStoreHoldsOne)
{
    const auto addCombos = [](TfmMain& fm) {
        fm.AddTabItem(fm.AddTabbedPage("Проба"), PageClass<TfmSetting>);
        auto* page = fm.Pages()->PageByClass<TfmSetting>();
        // Three equal lists that differ in their designed item: 2, none (-1) and 2.
        for (const char* name : {"cbDesigned", "cbEmpty", "cbStored"}) {
            auto* combo = new QComboBox(page);
            combo->setObjectName(name);
            combo->addItems({"0", "1", "2", "3"});
        }
        page->findChild<QComboBox*>("cbDesigned")->setCurrentIndex(2);
        page->findChild<QComboBox*>("cbEmpty")->setCurrentIndex(-1);
        page->findChild<QComboBox*>("cbStored")->setCurrentIndex(2);
        return page;
    };
    const QString prefix = "fmMain.pnlMain.pnlSite.fmTabbedPage_12.PageControl..fmSetting.";
    for (bool stored : {false, true}) {
        // The second start has a store, with a value for cbStored only.
        if (stored)
            Store([&](vcl::TRegistry& reg) {
                // The window of the first pass saved all three combos when it was destroyed, so
                // two values must go again to leave one only for cbStored.
                reg.DeleteValue(prefix + "cbDesigned");
                reg.DeleteValue(prefix + "cbEmpty");
                reg.WriteInteger(prefix + "cbStored", 1);
            });
        auto fm = NewMain();
        TfmSetting* page = addCombos(*fm);
        // The combos were added after the window had loaded its settings, so the load is run again
        // to reach them.
        fm->LoadParams();
        EXPECT_EQ(page->findChild<QComboBox*>("cbDesigned")->currentIndex(), 2) << stored;
        // With nothing selected and nothing stored, the first item is taken instead of leaving the
        // combo empty.
        EXPECT_EQ(page->findChild<QComboBox*>("cbEmpty")->currentIndex(), 0) << stored;
        EXPECT_EQ(page->findChild<QComboBox*>("cbStored")->currentIndex(), stored ? 1 : 2);
    }
    EXPECT_TRUE(reporter.Messages.isEmpty());
}

TEST_F(MainWindowTest, StoredIndexesOutOfRangeAreClamped)
{
    Store([](vcl::TRegistry& reg) {
        // Twelve groups have rows 0 to 11, so 12 is one past the end and the window opens on the
        // first group.
        reg.WriteInteger("PageIndex", 12);
        reg.WriteInteger("TabIndex", 9);
    });
    auto fm = NewMain();
    EXPECT_EQ(fm->CurrentPage(), fm->GroupAt(0));
    EXPECT_EQ(fm->ListBox->currentRow(), 0);

    TfmTabbedPage* group = fm->AddTabbedPage("Семь");
    for (int i = 0; i < 7; ++i)
        fm->AddTabItem(group, PageClass<TfmProbe>);
    QTabWidget* tabs = group->PageControl;
    // The thirteenth group has now made row 12 valid. TabIndex 9 is still stored, but seven tabs
    // end at index 6.
    Store([](vcl::TRegistry& reg) { reg.WriteInteger("PageIndex", 12); });
    tabs->setCurrentIndex(3);
    fm->LoadParams();
    EXPECT_EQ(fm->CurrentPage(), group);
    EXPECT_EQ(tabs->currentIndex(), 3); // TabIndex 9 leaves the current tab
    fm->SetTab(6);
    EXPECT_EQ(fm->GetTabIndex(), 6);
    EXPECT_TRUE(reporter.Messages.isEmpty());
}

TEST_F(MainWindowTest, SettingsReadOnlyPartlyAreNotSaved)
{
    Store([](vcl::TRegistry& reg) {
        reg.WriteString("PageIndex", "3"); // of the wrong type: the load stops
        reg.WriteInteger("MPWidth", 700);
    });
    {
        auto fm = NewMain();
        ASSERT_EQ(reporter.Messages.size(), 1);
        EXPECT_FALSE(fm->ParamsLoaded());
        // If the window saved on closing, 700 would become 900. The failed load must block the
        // save, or values never read would be overwritten with defaults.
        fm->resize(900, 700);
    }
    vcl::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    EXPECT_EQ(reg.ReadString("PageIndex"), "3");
    EXPECT_EQ(reg.ReadInteger("MPWidth"), 700);
    EXPECT_FALSE(reg.ValueExists("MPHeigth"));
}

TEST_F(MainWindowTest, ListWidthLimits)
{
    // The limit includes 200 itself.
    EXPECT_TRUE(TfmMain::SplitterCanResize(200));
    EXPECT_FALSE(TfmMain::SplitterCanResize(201));
    auto fm = NewMain();
    EXPECT_EQ(fm->ListBox->maximumWidth(), fm->width() - 20);
    fm->GroupAt(0)->setMinimumWidth(800);
    fm->UpdateListBox();
    // A group at least 800 wide leaves the list less room than its minimum, so the maximum stops
    // at that minimum and does not fall below it.
    EXPECT_EQ(fm->ListBox->maximumWidth(), fm->ListBox->minimumWidth());
}

TEST_F(MainWindowTest, AWidePageWidensTheWindowWithinTheScreen)
{
    auto fm = NewMain();
    // The numbers and the start of each caption stay readable.
    EXPECT_GE(fm->ListBox->minimumWidth(), fm->ListBox->fontMetrics().horizontalAdvance("  04. Чеки"));
    TfmTabbedPage* wide = fm->AddTabbedPage("Широкая");
    fm->AddTabItem(wide, PageClass<TfmProbe>);
    // A page that needs 400 pixels for its controls, as pages do.
    auto* controls = new QHBoxLayout(wide->findChild<TPage*>());
    auto* control = new QWidget;
    control->setMinimumWidth(400);
    controls->addWidget(control);
    fm->show();
    // Too narrow for the list, the page's 400 pixels and the 20 between them, so showing the page
    // has to widen the window.
    fm->resize(500, 510);
    const int list = fm->ListBox->width();
    fm->ListBox->setCurrentRow(12);
    const int needed = wide->minimumSizeHint().width();
    EXPECT_GE(needed, 400);
    // The window grows by what the page lacks and the list gives up nothing. The 20 is the same
    // allowance that limits the list's width.
    EXPECT_EQ(fm->width(), needed + 20 + list);
    EXPECT_EQ(fm->ListBox->width(), list);
    // A narrower page leaves the window as it is.
    fm->ListBox->setCurrentRow(0);
    EXPECT_EQ(fm->width(), needed + 20 + list);

    // Never wider than the screen's free area.
    QWidget window;
    window.resize(300, 200);
    WidenOnScreen(&window, 100000);
    EXPECT_EQ(window.width(), window.screen()->availableGeometry().width());
}

// The designed width suits a narrower font: the list widens, and the window
// with it, until every group caption shows whole; dragging it that wide stays.
TEST_F(MainWindowTest, EveryGroupCaptionFitsTheList)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(QStringLiteral(KELVO_PROGRAM_LOCALE_DIR)).absolutePath()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(saved); });
    for (const char* language : {"RU", "EN"}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        ClearLanguageCache();
        auto fm = NewMain();
        fm->show();
        const QFontMetrics metrics = fm->ListBox->fontMetrics();
        // The viewport is the width inside the list's frame, which is what the text really has;
        // the full width would let a caption be cut off.
        const int room = fm->ListBox->viewport()->width();
        for (int i = 0; i < fm->ListBox->count(); ++i) {
            const QString text = fm->ListBox->item(i)->text();
            EXPECT_LT(metrics.horizontalAdvance(text), room) << text.toStdString();
        }
        EXPECT_GE(fm->ListBox->width(), 165);
        EXPECT_GE(fm->width(), 745);
        const int fitted = fm->ListBox->width();
        // Stands for the user dragging the splitter to the fitted width; the handler must not pull
        // the list back below what the captions need.
        emit fm->Splitter->splitterMoved(fitted, 1);
        EXPECT_EQ(fm->ListBox->width(), fitted);
    }
}

TEST_F(MainWindowTest, TabIndexWithoutASelectedGroupIsZero)
{
    auto fm = NewMain();
    // Row -1 means that no group is selected, so there is no tab widget to ask and the answer has
    // to be 0.
    fm->ListBox->setCurrentRow(-1);
    EXPECT_EQ(fm->GetTabIndex(), 0);
    fm->SetTab(0); // nothing happens
}

} // namespace
