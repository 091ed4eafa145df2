// The rules every page of the registry keeps, checked over all of them:
// building a page never creates the driver, and every input it stores has a
// value name of its own.

#include "foundation/untDriver.h"
#include "platform/vcl/ControlParams.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PageRegistry.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedDriverInstall.h"
#include "tests/support/TestApplication.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class PageRegistryTest : public ScriptedDriverTest {
protected:
    void SetUp() override
    {
        TestApplication();
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        ScriptedDriverTest::SetUp();
    }
    void TearDown() override
    {
        ScriptedDriverTest::TearDown();
        ClearLanguageCache();
        configEnv.reset();
    }
    // Every page of the registry, built as the main window builds it.
    template <class Check>
    void ForEachPage(Check check)
    {
        for (const TPageGroup& group : PageRegistry())
            for (TPageClass pageClass : group.Pages) {
                std::unique_ptr<TPage> page(pageClass(nullptr));
                check(*page);
            }
    }

    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

TEST_F(PageRegistryTest, BuildingAPageNeverCreatesTheDriver)
{
    int pages = 0;
    ForEachPage([&](TPage& page) {
        ++pages;
        EXPECT_EQ(Install().Creations(), 0) << page.objectName().toStdString();
        EXPECT_FALSE(DriverExists()) << page.objectName().toStdString();
        EXPECT_EQ(Transcript({.Gets = true, .Names = {}}), std::vector<std::string>()) << page.objectName().toStdString();
    });
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(PageRegistryTest, EveryStoredInputHasAValueNameOfItsOwn)
{
    ForEachPage([](TPage& page) {
        const QString prefix = page.objectName();
        QSet<QString> seen;
        for (const vcl::TStoredControl& stored : vcl::StoredControls(prefix, &page)) {
            const std::string where = stored.Name.toStdString();
            // Two inputs under one name would share one store value.
            EXPECT_FALSE(seen.contains(stored.Name)) << "two inputs named " << where;
            seen.insert(stored.Name);
            EXPECT_FALSE(stored.Control->objectName().isEmpty()) << "an unnamed input at " << where;
            // An unnamed container would add an empty name to the path.
            EXPECT_FALSE(stored.Name.mid(prefix.size()).contains(QStringLiteral(".."))) << where;
        }
    });
}

} // namespace
