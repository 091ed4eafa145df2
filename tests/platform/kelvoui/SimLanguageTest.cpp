/*
 * Checks that the simulated register's texts follow the language chosen in the program. The
 * fixture clears the locale variables, sets the C locale and binds the program's catalogue; the
 * test then picks English, builds a driver and reads descriptions from its properties, from
 * ResultCodeDescription and from a dialog title. The language is shared by the whole process, so
 * it has to be chosen before the driver is built and put back afterwards.
 */
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvoui/SimPropertiesDialog.h"
#include "testprog/frame/LangUtils.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <clocale>
#include <cstdlib>
#include <memory>

namespace {

using namespace kelvo;

int Call(SimDriver& sim, com::DispId method)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(method, {}, result).Failed());
    return result.AsInt();
}

// The program's own English catalogue, on a machine whose locale is C.
class SimLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        // Cleared before setlocale, so that the language can't come from the machine running the
        // test.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            unsetenv(name);
        setlocale(LC_ALL, "C");
        BindTextDomain(CatalogueDomain, QStringLiteral(KELVO_PROGRAM_LOCALE_DIR));
    }
    // Other tests in the process expect Russian texts.
    void TearDown() override { UseLanguage(QStringLiteral("RU")); }
};

TEST_F(SimLanguageTest, TheRegisterSpeaksTheProgramsLanguage)
{
    UseLanguage(QStringLiteral("EN"));
    SimDriver sim {SimScript()};
    EXPECT_EQ(sim.Props().Str(prop::UDescription), "Kelvo-F (simulator)");
    ASSERT_EQ(Call(sim, method::GetECRStatus), 0);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "No errors");
    EXPECT_EQ(sim.Props().Str(prop::ECRModeDescription), "Session closed");
    EXPECT_EQ(sim.Props().Str(prop::ECRAdvancedModeDescription), "Paper present");

    ASSERT_FALSE(sim.PutProperty(prop::TableNumber, int32_t{99}).Failed());
    EXPECT_EQ(Call(sim, method::ReadTable), code::NoSuchTable);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "No table with this number");
    // A code without a text of its own gets a general message that includes the number.
    EXPECT_EQ(ResultCodeDescription(-7), "Driver error (code -7)");

    ASSERT_FALSE(sim.PutProperty(prop::ModelParamNumber, int32_t{35}).Failed());
    ASSERT_EQ(Call(sim, method::ReadModelParamValue), 0);
    EXPECT_EQ(sim.Props().Str(prop::ModelParamDescription), "Cutter");

    // ReadErrorDescription explains the code given in ErrorCode and answers in ErrorDescription,
    // apart from the result of the call itself.
    ASSERT_FALSE(sim.PutProperty(prop::ErrorCode, int32_t{0x6B}).Failed());
    ASSERT_EQ(Call(sim, method::ReadErrorDescription), 0);
    EXPECT_EQ(sim.Props().Str(prop::ErrorDescription), "No receipt paper");

    std::unique_ptr<kelvoui::SimPropertiesDialog> form(new kelvoui::SimPropertiesDialog(sim.Props()));
    EXPECT_EQ(form->windowTitle(), "Driver properties");

    // The switch takes effect on the next lookup, with the same driver still alive.
    UseLanguage(QStringLiteral("RU"));
    EXPECT_EQ(ResultCodeDescription(code::NoSuchTable), "Таблица с таким номером не существует");
}

} // namespace
