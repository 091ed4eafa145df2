// The main window as a new user meets it: every page at the default window
// size shows its texts whole in Russian and in English, and the settings
// button's result is on the status panel at once.

#include "foundation/untDriver.h"
#include "platform/vcl/QtTranslation.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class PageFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
    }
    void TearDown() override
    {
        FreeDriver();
        ClearLanguageCache();
        BindTextDomain(CatalogueDomain, QStringLiteral(KELVO_TEST_LOCALE_DIR));
        UseLanguage("RU");
        vcl::UseQtTranslation({});
        configEnv.reset();
    }
    // The main window as the program starts it, with the program's own
    // catalogue.
    std::unique_ptr<TfmMain> StartMain()
    {
        const QString saved = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(KELVO_PROGRAM_LOCALE_DIR) + "/..");
        std::unique_ptr<TfmMain> fm(vcl::CreateForm<TfmMain>());
        QDir::setCurrent(saved);
        fm->show();
        return fm;
    }
    // "page: object (width < hint)" for each button or label on screen that
    // is narrower than its text.
    static QStringList Clipped(QWidget& window, const QString& where, int& checked)
    {
        QApplication::processEvents();
        QStringList clipped;
        const auto check = [&](QWidget* w) {
            if (!w->isVisibleTo(&window))
                return;
            ++checked;
            if (w->width() >= w->sizeHint().width())
                return;
            clipped << QStringLiteral("%1: %2 \"%3\" (%4 < %5)")
                           .arg(where, w->objectName(), w->property("text").toString())
                           .arg(w->width())
                           .arg(w->sizeHint().width());
        };
        for (QPushButton* button : window.findChildren<QPushButton*>())
            check(button);
        for (QLabel* label : window.findChildren<QLabel*>())
            if (!label->wordWrap())
                check(label);
        return clipped;
    }
    // Also counts the texts checked, so that a walk that sees nothing fails.
    static QStringList ClippedOnEveryPage(TfmMain& fm)
    {
        QStringList clipped;
        int checked = 0;
        for (int row = 0; row < fm.ListBox->count(); ++row) {
            fm.ListBox->setCurrentRow(row);
            QTabWidget* tabs = fm.GroupAt(row)->PageControl;
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                clipped << Clipped(fm, fm.ListBox->item(row)->text().trimmed() + " / " + tabs->tabText(tab), checked);
            }
        }
        // The status panel's and the four pages' buttons and labels at least.
        if (checked < 100)
            clipped << QStringLiteral("only %1 texts seen").arg(checked);
        return clipped;
    }

    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

TEST_F(PageFitTest, NoTextIsClippedAtTheDefaultSizeInRussian)
{
    auto fm = StartMain();
    ASSERT_EQ(fm->btnClose->text(), "Закрыть");
    const QStringList clipped = ClippedOnEveryPage(*fm);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

TEST_F(PageFitTest, NoTextIsClippedAtTheDefaultSizeInEnglish)
{
    SetLanguage("EN");
    ClearLanguageCache();
    auto fm = StartMain();
    ASSERT_EQ(fm->btnClose->text(), "Close");
    const QStringList clipped = ClippedOnEveryPage(*fm);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

TEST_F(PageFitTest, SettingsButtonShowsItsResultOnTheStatusPanelAtOnce)
{
    auto fm = StartMain();
    fm->edtResult->setText("(80) earlier");
    fm->btnProperties->click();
    EXPECT_EQ(fm->edtResult->text(), "(0) В симуляторе драйвера нет окна настроек");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
