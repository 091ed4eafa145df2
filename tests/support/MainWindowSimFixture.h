#pragma once
// The test program's main window on the simulated driver, shown offscreen
// with a configuration folder of its own, scripted dialogs and recorded
// errors. A test's fixture derives from it and finds its pages in SetUp.

#include "foundation/untDriver.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class MainWindowSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        fm.reset(vcl::CreateForm<TfmMain>());
    }
    void TearDown() override
    {
        fm.reset();
        FreeDriver();
        ClearLanguageCache();
        configEnv.reset();
    }

    template <class TPageClass>
    TPageClass* Page() const
    {
        return fm->Pages()->PageByClass<TPageClass>();
    }
    static void Click(QWidget* page, const char* name)
    {
        auto* button = page->findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name;
        button->click();
    }

    vcl::Application& app = TestApplication(); // before the scripted dialogs
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfmMain> fm;
};
