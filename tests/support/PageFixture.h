#pragma once
// The offscreen page fixture: a page made as the program makes it (named,
// translated, its FormCreate, then Initialize) on the scripted driver,
// shown on the offscreen platform, with scripted dialogs, recorded errors
// and the page notices. Tests set controls by object name as a user would,
// click buttons and compare the driver transcript, the memo and the dialogs.
// What Initialize did is cleared from the transcript before the test runs.
//
//   class ReportsTest : public PageTest<TfmReports> {};
//   TEST_F(ReportsTest, XReportResultEndsTheActionQuietly)
//   {
//       Script().Results("PrintReportWithoutCleaning", {80});
//       Click("btnPrintReportWithoutCleaning");
//       EXPECT_EQ(Transcript(), Lines({"call PrintReportWithoutCleaning -> 80"}));
//       EXPECT_TRUE(Errors().isEmpty());
//   }
//
// Header only: it uses the test program's classes, which only its tests link.

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untPages.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedDriverInstall.h"
#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

class PageFixture : public ScriptedDriverTest {
protected:
    void SetUp() override
    {
        TestApplication();
        FConfigEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        ScriptedDriverTest::SetUp();
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            FNotices.append(change == ctStart ? QStringLiteral("start") : QStringLiteral("stop"));
        };
    }

    void TearDown() override
    {
        FPage.reset();
        PageNotifier()->OnChange = nullptr;
        ScriptedDriverTest::TearDown();
        ClearLanguageCache();
        FConfigEnv.reset();
    }

    // Makes the page, runs Initialize inside the guard, shows it and clears
    // the transcript and the notices.
    template <class T>
    T* CreatePage()
    {
        T* page = vcl::CreateForm<T>(nullptr);
        FPage.reset(page);
        vcl::Guard([page] { page->Initialize(); });
        page->show();
        Recorder().Clear();
        FNotices.clear();
        return page;
    }

    TPage* PageWidget() const { return FPage.get(); }
    // Frees the page now, as closing the program does in the middle of its
    // work; the test uses it no more.
    void DestroyPage() { FPage.reset(); }

    // Leaves the page and comes back to it, as switching tabs does: the
    // page stores its controls (UpdateObject), is hidden and shown, and
    // refreshes them (UpdatePage), inside the guard as the tab control runs
    // it.
    void SwitchAwayAndBack()
    {
        vcl::Guard([this] { FPage->UpdateObject(); });
        FPage->hide();
        FPage->show();
        vcl::Guard([this] { FPage->UpdatePage(); });
    }

    // The control of that object name, of type W; throws when there is none.
    template <class W = QWidget>
    W* Control(const QString& name) const
    {
        auto* control = FPage ? FPage->findChild<W*>(name) : nullptr;
        if (!control)
            throw std::runtime_error("no control " + name.toStdString() + " of the expected type");
        return control;
    }

    // Types into an edit, memo, spin edit or editable combo box.
    void SetText(const QString& name, const QString& text)
    {
        QWidget* w = Control(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(text);
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->setPlainText(text);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(StrToInt(text));
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->setEditText(text);
        else
            throw std::runtime_error(name.toStdString() + " takes no text");
    }

    void SetValue(const QString& name, int value) { Control<QSpinBox>(name)->setValue(value); }

    // Picks a combo box entry as the user does (activated fires).
    void Select(const QString& name, int index)
    {
        auto* combo = Control<QComboBox>(name);
        if (index < 0 || index >= combo->count())
            throw std::runtime_error(name.toStdString() + " has no entry " + std::to_string(index));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void Select(const QString& name, const QString& text)
    {
        const int index = Control<QComboBox>(name)->findText(text);
        if (index < 0)
            throw std::runtime_error(name.toStdString() + " has no entry " + text.toStdString());
        Select(name, index);
    }

    // Clicks a check box or radio button when its state differs.
    void SetChecked(const QString& name, bool checked)
    {
        auto* button = Control<QAbstractButton>(name);
        if (button->isChecked() != checked)
            Click(name);
    }

    // Clicks an enabled button; a disabled one cannot be clicked.
    void Click(const QString& name)
    {
        auto* button = Control<QAbstractButton>(name);
        if (!button->isEnabled())
            throw std::runtime_error(name.toStdString() + " is disabled");
        button->click();
    }

    QString Text(const QString& name) const
    {
        QWidget* w = Control(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            return s->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            return m->toPlainText();
        if (auto* t = qobject_cast<QTextEdit*>(w))
            return t->toPlainText();
        throw std::runtime_error(name.toStdString() + " shows no text");
    }

    // The lines of a memo or list; without a name, of the page's only memo.
    QStringList Memo(const QString& name = {}) const
    {
        QWidget* w = name.isEmpty() ? OnlyMemo() : Control(name);
        QString text;
        if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            text = m->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            text = t->toPlainText();
        else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            return items;
        } else
            throw std::runtime_error(name.toStdString() + " is no memo");
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    ScriptedDialogs& Dialogs() { return FDialogs; }
    const QStringList& Errors() const { return FReporter.Messages; }
    // "start" and "stop", one per page notice.
    const QStringList& Notices() const { return FNotices; }

private:
    QWidget* OnlyMemo() const
    {
        const auto plain = FPage->findChildren<QPlainTextEdit*>();
        const auto rich = FPage->findChildren<QTextEdit*>();
        if (plain.size() + rich.size() != 1)
            throw std::runtime_error("the page has no single memo; name it");
        return plain.isEmpty() ? static_cast<QWidget*>(rich.first()) : plain.first();
    }

    // The application first: making it installs the unscripted dialogs,
    // which must come before the scripted ones of the test.
    struct TApplicationFirst {
        TApplicationFirst() { TestApplication(); }
    } FApplicationFirst;
    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FConfigEnv;
    ScriptedDialogs FDialogs;
    RecordingReporter FReporter;
    QStringList FNotices;
    std::unique_ptr<TPage> FPage;
};

// The fixture for one page class: the page exists when the test body runs.
template <class T>
class PageTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        FTyped = CreatePage<T>();
    }
    T& Page() { return *FTyped; }

private:
    T* FTyped = nullptr;
};
