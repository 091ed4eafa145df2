/*
 * Checks how the program picks its language and how texts and pages get translated. The choice
 * goes from the language file through GetLanguage, which keeps its first answer until
 * ClearLanguageCache, to UseLanguage, which switches the catalogue set by BindTextDomain.
 * Language, catalogue and environment belong to the whole process, so the fixture resets them
 * around each test. A test that needs another language writes the file before anything asks for
 * it.
 */
#include "foundation/ResString.h"
#include "platform/vcl/IniFiles.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "testprog/frame/untPages.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>

// glibc's counter of catalogue changes; a change drops its cached lookups.
extern "C" int _nl_msg_cat_cntr;

namespace {

const QString TestCatalogue = QStringLiteral(KELVO_TEST_LOCALE_DIR);

// Every test runs as on a machine whose only locale is C, with its own
// configuration folder and no language read yet.
class LangTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            unsetenv(name);
        setlocale(LC_ALL, "C");
        // Forgets an answer that an earlier test may have left, so the next GetLanguage reads the
        // file in this test's own folder.
        ClearLanguageCache();
    }
    void TearDown() override
    {
        ClearLanguageCache();
        // The catalogue and the language outlive the fixture, so they go back to the test
        // catalogue and Russian for whatever test runs next.
        BindTextDomain(CatalogueDomain, TestCatalogue);
        UseLanguage("RU");
        configEnv.reset();
    }
    void WriteLanguageFile(const QByteArray& content)
    {
        // Asking for the name must also make the folder, because QFile creates the file but no
        // missing folders. A failed ASSERT here leaves only this helper, not the test that called
        // it.
        QFile file(GetLanguageParamsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir config;
    // Optional because the variable can be set only once the temporary folder is known to be
    // valid. TearDown ends it while that folder still exists.
    std::optional<ScopedEnv> configEnv;
};

TEST_F(LangTest, UserFolderIsMadeUnderTheConfigurationFolder)
{
    const QString expected = config.path() + "/VEXOLT/Kelvo";
    EXPECT_EQ(GetUserVexoltPath(), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(GetLanguageParamsFileName(), expected + "/locale.ini");
}

TEST_F(LangTest, LanguageFileRulesAreExact)
{
    struct Case {
        const char* file; // nullptr: no file
        const char* language;
    };
    // Only the exact value EN in section Locale gives English. Lower case, an unknown or empty
    // value, another section, an empty file and no file at all fall back to RU; CRLF line ends are
    // accepted.
    const Case cases[] = {
        {nullptr, "RU"},
        {"[Locale]\nLang=EN\n", "EN"},
        {"[Locale]\r\nLang=RU\r\n", "RU"},
        {"[Locale]\nLang=en\n", "RU"},
        {"[Locale]\nLang=FR\n", "RU"},
        {"[Locale]\nLang=\n", "RU"},
        {"[Other]\nLang=EN\n", "RU"},
        {"", "RU"},
    };
    for (const auto& c : cases) {
        QFile::remove(GetLanguageParamsFileName());
        if (c.file)
            WriteLanguageFile(c.file);
        // Without this, the answer of the first case would be kept and the later files would not
        // be read.
        ClearLanguageCache();
        EXPECT_EQ(GetLanguage(), c.language) << (c.file ? c.file : "(no file)");
    }
}

TEST_F(LangTest, ChoiceIsWrittenAndTakesEffectAtTheNextStart)
{
    EXPECT_EQ(GetLanguage(), "RU");
    SetLanguage("EN");
    EXPECT_EQ(vcl::TIniFile(GetLanguageParamsFileName()).ReadString("Locale", "Lang", ""), "EN");
    EXPECT_EQ(GetLanguage(), "RU"); // kept for the run
    ClearLanguageCache();            // the next start
    EXPECT_EQ(GetLanguage(), "EN");
}

TEST_F(LangTest, UnwritableLanguageFileRaisesTheIniError)
{
    // A folder in the way makes the write fail even for a user whom file permissions do not stop,
    // such as root.
    ASSERT_TRUE(QDir().mkpath(GetLanguageParamsFileName())); // a folder where the file should be
    EXPECT_THROW(SetLanguage("EN"), EIniFileException);
    EXPECT_EQ(GetLanguage(), "RU");
}

TEST_F(LangTest, CatalogueTranslatesUnderTheCLocale)
{
    BindTextDomain(CatalogueDomain, TestCatalogue);
    // glibc ignores LANGUAGE while the message locale is C, and SetUp leaves it at C, so setting
    // that variable alone would translate nothing.
    UseLanguage("EN");
    EXPECT_EQ(GetRes("Внимание"), "Attention");
    // The Russian text is itself the lookup key, so a text missing from the catalogue comes back
    // as it went in.
    EXPECT_EQ(GetRes("Текст без перевода"), "Текст без перевода");
    EXPECT_EQ(TranslateText(""), "");
    EXPECT_EQ(ResString("Ошибка создания объекта драйвера: "), "Driver object creation error: ");
    UseLanguage("RU");
    EXPECT_EQ(GetRes("Внимание"), "Внимание");
    EXPECT_EQ(ResString("Ошибка создания объекта драйвера: "), "Ошибка создания объекта драйвера: ");
    // Back to English after Russian: the lookup must not go on returning the Russian answer it
    // gave a moment ago.
    UseLanguage("EN");
    EXPECT_EQ(GetRes("Внимание"), "Attention");
}

TEST_F(LangTest, SwitchingToTheLanguageInUseKeepsTheCachedLookups)
{
    BindTextDomain(CatalogueDomain, TestCatalogue);
    // Asked for under the C locale with LANGUAGE already naming it: the
    // catalogue is still switched on.
    setenv("LANGUAGE", "en", 1);
    UseLanguage("EN");
    EXPECT_EQ(GetRes("Внимание"), "Attention");
    // A snapshot taken after a successful lookup. An equal counter later means that glibc still
    // has its cached lookups; a different one means they were dropped.
    const int lookups = _nl_msg_cat_cntr;
    UseLanguage("EN"); // as every page does when it is made
    EXPECT_EQ(_nl_msg_cat_cntr, lookups);
    EXPECT_EQ(GetRes("Внимание"), "Attention");
    UseLanguage("RU");
    EXPECT_NE(_nl_msg_cat_cntr, lookups);
    EXPECT_EQ(GetRes("Внимание"), "Внимание");
    // UseLanguage cannot rely on remembering its last call alone: the variable now says ru, and
    // asking for EN must still end in English.
    setenv("LANGUAGE", "ru", 1); // changed behind its back: followed
    UseLanguage("EN");
    EXPECT_EQ(GetRes("Внимание"), "Attention");
}

TEST_F(LangTest, EnglishWithoutACatalogueShowsRussian)
{
    QTemporaryDir empty;
    // This folder holds no catalogue, so the lookup fails and the Russian key is shown instead of
    // an error or an empty text.
    BindTextDomain(CatalogueDomain, empty.path());
    UseLanguage("EN");
    EXPECT_EQ(GetRes("Внимание"), "Внимание");
}

TEST_F(LangTest, ProgramCatalogueIsBoundFromTheWorkingFolderOrBesideTheProgram)
{
    QTemporaryDir work;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // The working folder has no locale folder yet, so the one beside the program is taken. Once
    // the folder is made below, the working folder wins, even though the new folder is empty.
    EXPECT_EQ(BindProgramCatalogue(), QCoreApplication::applicationDirPath() + "/locale");
    ASSERT_TRUE(QDir(work.path()).mkdir("locale"));
    EXPECT_EQ(BindProgramCatalogue(), QDir(work.path()).absoluteFilePath("locale"));
    // The working folder belongs to the whole process, and this one is deleted when the test ends.
    QDir::setCurrent(saved);
    EXPECT_TRUE(QFile::exists(QStringLiteral(KELVO_PROGRAM_LOCALE_DIR) + "/en/LC_MESSAGES/TornikTst.mo"));
}

// Has a text in each kind of place the translation must reach: window title, menu, action, group
// box, label, edit, button, tooltip, combo items, tab and tree header. "Lindrex" and "№" are there
// to come through unchanged.
class TfmTestPage : public TPage {
public:
    explicit TfmTestPage(QWidget* owner = nullptr) : TPage(owner)
    {
        setWindowTitle(N_("Тестовая страница"));
        auto* layout = new QVBoxLayout(this);
        auto* menuBar = new QMenuBar(this);
        menu = menuBar->addMenu(N_("Файл"));
        exit = menu->addAction(N_("В&ыход"));
        group = new QGroupBox(N_("Параметры"), this);
        label = new QLabel(N_("Результат:"), group);
        edit = new QLineEdit(N_("Файл не открыт"), group);
        button = new QPushButton(N_("Закрыть"), group);
        button->setToolTip(N_("Подсказка"));
        combo = new QComboBox(group);
        combo->addItems({N_("полная"), "Lindrex"});
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, N_("Запросы"));
        tree = new QTreeWidget(this);
        tree->setHeaderLabels({"№", N_("Дата")});
        for (QWidget* w : std::initializer_list<QWidget*>{group, tabs, tree})
            layout->addWidget(w);
    }
    QMenu* menu;
    QAction* exit;
    QGroupBox* group;
    QLabel* label;
    QLineEdit* edit;
    QPushButton* button;
    QComboBox* combo;
    QTabWidget* tabs;
    QTreeWidget* tree;
};

TEST_F(LangTest, PageIsTranslatedWhenCreated)
{
    BindTextDomain(CatalogueDomain, TestCatalogue);
    // Must be written before the page is made, as the language is read once and then kept.
    WriteLanguageFile("[Locale]\nLang=EN\n");
    std::unique_ptr<TfmTestPage> page(vcl::CreateForm<TfmTestPage>(nullptr));
    EXPECT_EQ(page->windowTitle(), "Test page");
    EXPECT_EQ(page->menu->title(), "File");
    // The access key mark is part of the looked-up text, so the translation places its own:
    // "В&ыход" becomes "E&xit".
    EXPECT_EQ(page->exit->text(), "E&xit");
    EXPECT_EQ(page->group->title(), "Parameters");
    EXPECT_EQ(page->label->text(), "Result:");
    EXPECT_EQ(page->edit->text(), "No file open");
    EXPECT_EQ(page->button->text(), "Close");
    EXPECT_EQ(page->button->toolTip(), "Hint");
    EXPECT_EQ(page->combo->itemText(0), "full");
    EXPECT_EQ(page->combo->itemText(1), "Lindrex");
    EXPECT_EQ(page->tabs->tabText(0), "Requests");
    EXPECT_EQ(page->tree->headerItem()->text(0), "№");
    EXPECT_EQ(page->tree->headerItem()->text(1), "Date");
}

TEST_F(LangTest, RussianPageKeepsItsTexts)
{
    BindTextDomain(CatalogueDomain, TestCatalogue);
    // No language file was written, so the page comes up in Russian although an English catalogue
    // is bound.
    std::unique_ptr<TfmTestPage> page(vcl::CreateForm<TfmTestPage>(nullptr));
    EXPECT_EQ(page->windowTitle(), "Тестовая страница");
    EXPECT_EQ(page->button->text(), "Закрыть");
    EXPECT_EQ(page->menu->title(), "Файл");
}

TEST_F(LangTest, GroupCaptionOfTheTabIsThePagesTranslatedCaption)
{
    BindTextDomain(CatalogueDomain, TestCatalogue);
    WriteLanguageFile("[Locale]\nLang=EN\n");
    std::unique_ptr<TfmTabbedPage> group(vcl::CreateForm<TfmTabbedPage>(nullptr));
    // The group is the page's owner, so the one smart pointer on the group is enough to free both.
    group->AddPage(vcl::CreateForm<TfmTestPage>(group.get()));
    EXPECT_EQ(group->PageControl->tabText(0), "Test page");
}

} // namespace
