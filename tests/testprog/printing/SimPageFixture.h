#pragma once
// The printing pages on the simulated register, as a new user goes through
// them: the driver class makes the simulator, whose graphics memory (and
// print record) the test keeps; the status after each action, the errors
// shown and the dialogs are recorded.

#include "foundation/untDriver.h"
#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimGraphics.h"
#include "platform/vcl/Form.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untPages.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QList>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class SimPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();   // before the scripted dialogs
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        kelvo::RegisterDriverClasses();
        FPrevious = com::RegisterClassFactory(kelvo::DriverClassId(), [this]() -> std::shared_ptr<com::IDispatchObject> {
            auto sim = std::make_shared<kelvo::SimDriver>(kelvo::SimScript());
            FMemory = kelvo::InstallGraphicsMemory(*sim);
            return sim;
        });
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            if (change == ctStop)
                FStatus << Driver().ResultCode();
        };
    }
    void TearDown() override
    {
        FPage.reset();
        PageNotifier()->OnChange = nullptr;
        FreeDriver();
        com::RegisterClassFactory(kelvo::DriverClassId(), std::move(FPrevious));
        ClearLanguageCache();
        FDialogs.reset();
    }

    template <class T>
    T& Create()
    {
        auto* page = vcl::CreateForm<T>(nullptr);
        FPage.reset(page);
        page->show();
        return *page;
    }
    void Click(const char* button) { FPage->findChild<QPushButton*>(button)->click(); }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    com::ClassFactory FPrevious;
    std::shared_ptr<kelvo::SimGraphicsMemory> FMemory;
    QList<int> FStatus;
    std::unique_ptr<TPage> FPage;
};
