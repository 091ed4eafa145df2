#pragma once
// The wizard fixture: the main window made as the program makes it and
// shown offscreen, on the scripted driver (or the built-in simulated one),
// with scripted dialogs and recorded errors, in a configuration folder of
// its own. The controller starts fresh for every test; the scripted driver
// reports version 4.15.0.700, which the connection page accepts. Tests press the
// shell's buttons and set the shown page's controls by object name.
//
//   class PortTypeTest : public WizardFixture {};
//   TEST_F(PortTypeTest, SerialPortLeadsToTheSearch)
//   {
//       Start();
//       Next();                                  // page 0 -> port type
//       SetText("edtSysAdminPassword", "30");
//       Next();
//       EXPECT_TRUE(Controller()->IsComConnection);
//   }
//
// Header only: it uses the wizard's classes, which only its tests link.

#include "platform/vcl/Form.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedDriverInstall.h"
#include "tests/support/TestApplication.h"
#include "wizard/Controller.h"
#include "wizard/ComportUtils.h"
#include "wizard/TCPDeviceSearch.h"
#include "wizard/WizardDriver.h"
#include "wizard/fmuMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

class WizardFixture : public ::testing::Test {
protected:
    // Simulated: the built-in simulated driver answers, not the scripted one.
    explicit WizardFixture(bool Simulated = false) : FSimulated(Simulated) {}

    void SetUp() override
    {
        TestApplication();
        FConfigEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        FreeGlobalDriver();
        *Controller() = TController();
        // The TCP page listens on a port the system chooses, never the
        // registers' own; the search page finds no serial ports unless a
        // test lists some (the simulated driver lists its bench).
        SetAnnouncementPort(0);
        if (!FSimulated)
            SetPortLister([] { return std::vector<win::TSystemSerialPort>(); });
        if (!FSimulated) {
            FInstall.emplace();
            // A driver the connection page accepts, unless a test says otherwise.
            Script()
                .Set("DriverMajorVersion", 4)
                .Set("DriverMinorVersion", 15)
                .Set("DriverRelease", 0)
                .Set("DriverBuild", 700);
        }
    }

    void TearDown() override
    {
        FWindow.reset();
        FreeGlobalDriver();
        *Controller() = TController();
        FInstall.reset();
        FConfigEnv.reset();
        SetPortLister({});
        SetAnnouncementPort(DefaultAnnouncementPort);
    }

    // Makes the window (T: TfmMain or a test's own with other pages), shows
    // it, which shows page 0, and clears the transcript.
    template <class T = TfmMain, class... Args>
    T* Start(Args&&... args)
    {
        T* window = vcl::CreateForm<T>(std::forward<Args>(args)...);
        FWindow.reset(window);
        window->show();
        if (FInstall)
            FInstall->Recorder().Clear();
        return window;
    }

    TfmMain& Window() const { return *FWindow; }
    // Closes the window as the user does, then frees it as the program does.
    void CloseAndFree()
    {
        FWindow->close();
        FWindow.reset();
    }
    // The page shown; null before the first one.
    TParamPage* Shown() const { return FWindow->Pages()->GetItem(FWindow->PageIndex()); }
    int ShownIndex() const { return FWindow->PageIndex(); }
    // The index of the first page of that class (or derived from it); -1 when none.
    int IndexOf(TParamPageClass AClass) const
    {
        const TParamPage* page = FWindow->Pages()->PageByClass(AClass);
        return page ? page->Index() : -1;
    }
    // The caption above the page.
    QString Caption() const { return FWindow->pnlTop->text(); }

    // The shell's buttons, as the user presses them; a disabled one cannot be.
    void Next() { Click("btnNext"); }
    void Back() { Click("btnPrev"); }
    void Home() { Click("btnHome"); }
    void Settings() { Click("btnMenu"); }
    bool Enabled(const QString& name) const { return Control(name)->isEnabled(); }

    // A control of the shown page, else of the window; throws when none.
    template <class W = QWidget>
    W* Control(const QString& name) const
    {
        W* control = nullptr;
        if (TParamPage* page = Shown())
            control = page->findChild<W*>(name);
        if (!control)
            control = FWindow->findChild<W*>(name);
        if (!control)
            throw std::runtime_error("no control " + name.toStdString() + " of the expected type");
        return control;
    }

    void Click(const QString& name)
    {
        auto* button = Control<QAbstractButton>(name);
        if (!button->isEnabled())
            throw std::runtime_error(name.toStdString() + " is disabled");
        button->click();
    }
    // Types into an edit (the change signal fires).
    void SetText(const QString& name, const QString& text) { Control<QLineEdit>(name)->setText(text); }
    // Selects a list's row as a click does.
    void SelectRow(const QString& name, int row) { Control<QListWidget>(name)->setCurrentRow(row); }
    QString Text(const QString& name) const
    {
        QWidget* w = Control(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        throw std::runtime_error(name.toStdString() + " shows no text");
    }

    // The scripted driver (not in a simulated fixture).
    ScriptedDriverInstall& Install() { return *FInstall; }
    ScriptedDriver& Script() { return FInstall->Script(); }
    RecordingDriver& Recorder() { return FInstall->Recorder(); }
    std::vector<std::string> Transcript(const TranscriptFilter& filter = {}) const
    {
        return FInstall->Transcript(filter);
    }

    ScriptedDialogs& Dialogs() { return FDialogs; }
    const QStringList& Errors() const { return FReporter.Messages; }
    // The configuration folder of the test (kelvo/kelvo.conf lies under it).
    QString ConfigFolder() const { return FConfig.path(); }

private:
    // Made before the scripted dialogs, whose service must stay the one
    // installed last, also in a test run on its own.
    [[maybe_unused]] vcl::Application* FApplication = &TestApplication();
    bool FSimulated;
    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FConfigEnv;
    std::optional<ScriptedDriverInstall> FInstall;
    ScriptedDialogs FDialogs;
    RecordingReporter FReporter;
    std::unique_ptr<TfmMain> FWindow;
};

// The same on the built-in simulated driver.
class SimulatedWizardFixture : public WizardFixture {
protected:
    SimulatedWizardFixture() : WizardFixture(true) {}
};
