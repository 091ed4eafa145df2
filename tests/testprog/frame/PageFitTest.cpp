// The main window as a new user meets it: every page at the default window
// size shows its texts (buttons, labels, check boxes and radio buttons)
// whole in Russian and in English, and the settings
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
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Rounds of the event loop before a page is looked at.
constexpr int LayoutRounds = 4;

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
    // Layout requests go up one parent per round, and a window that grows
    // for a wide page lays it out once more.
    static void Settle()
    {
        for (int round = 0; round < LayoutRounds; ++round)
            QApplication::processEvents();
    }
    // The widget that hides a part of w's width: w reaches beyond one of the
    // widgets it is in (a scroll area's content wider than the area).
    static QWidget* CutSideways(QWidget* w, QWidget& window)
    {
        for (QWidget* outer = w->parentWidget(); outer; outer = outer->parentWidget()) {
            const int left = w->mapTo(outer, QPoint(0, 0)).x();
            if (left < 0 || left + w->width() > outer->width())
                return outer;
            if (outer == &window)
                break;
        }
        return nullptr;
    }
    // "page: object (size < hint)" for each button, label, check box or
    // radio button on screen that is smaller than its text, or partly hidden
    // sideways.
    static QStringList Clipped(QWidget& window, const QString& where, int& checked)
    {
        Settle();
        QStringList clipped;
        const auto check = [&](QWidget* w) {
            if (!w->isVisibleTo(&window))
                return;
            ++checked;
            const QSize hint = w->sizeHint();
            QString fault;
            if (w->width() < hint.width() || w->height() < hint.height())
                fault = QStringLiteral("%1x%2 < %3x%4")
                            .arg(w->width())
                            .arg(w->height())
                            .arg(hint.width())
                            .arg(hint.height());
            else if (const QWidget* outer = CutSideways(w, window))
                fault = QStringLiteral("reaches out of %1 %2")
                            .arg(QString::fromLatin1(outer->metaObject()->className()), outer->objectName());
            else
                return;
            clipped << QStringLiteral("%1: %2 \"%3\" (%4)")
                           .arg(where, w->objectName(), w->property("text").toString(), fault);
        };
        for (QPushButton* button : window.findChildren<QPushButton*>())
            check(button);
        for (QCheckBox* box : window.findChildren<QCheckBox*>())
            check(box);
        for (QRadioButton* radio : window.findChildren<QRadioButton*>())
            check(radio);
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

// A page wider than the window widens it, and the walk above then looks at
// the wider window: the FN service pages, with many long texts, scroll
// rather than make the window wider than the screen (800 pixels here).
TEST_F(PageFitTest, FNServicePagesFitTheScreen)
{
    for (const char* language : {"RU", "EN"}) {
        SetLanguage(language);
        ClearLanguageCache();
        auto fm = StartMain();
        const int screenWidth = fm->screen()->availableGeometry().width();
        Settle();
        int pages = 0;
        for (int row = 0; row < fm->ListBox->count(); ++row) {
            QTabWidget* tabs = fm->GroupAt(row)->PageControl;
            for (int tab = 0; tab < tabs->count(); ++tab) {
                QString name;
                for (const char* page : {"fmFN", "fmFNFiscalization"})
                    if (tabs->widget(tab)->findChild<QWidget*>(page, Qt::FindDirectChildrenOnly))
                        name = page;
                if (name.isEmpty())
                    continue;
                fm->ListBox->setCurrentRow(row);
                tabs->setCurrentIndex(tab);
                Settle();
                ++pages;
                EXPECT_LE(fm->width(), screenWidth) << language << ' ' << name.toStdString();
            }
        }
        EXPECT_EQ(pages, 2) << language;
    }
}

TEST_F(PageFitTest, SettingsButtonShowsItsResultOnTheStatusPanelAtOnce)
{
    auto fm = StartMain();
    fm->edtResult->setText("(80) earlier");
    fm->btnProperties->click();
    // This program has no driver windows installed: the call still reports at once.
    EXPECT_EQ(fm->edtResult->text(), "(-12) Окна драйвера в этой программе недоступны");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
