// The simulated register's documents waiting for the OFD: the count it
// starts with, and their sending while the exchange is not suspended; the
// calculation-state report prints.

#include "platform/com/ComError.h"
#include "platform/kelvo/SimDriver.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kelvo;

// Follows the count of documents waiting for the OFD through repeated status queries, and checks
// the printed calculation-state report. The starting count comes from an environment variable read
// while the driver is constructed, so each test sets the variable before creating its driver. Call
// returns the register's own code, and Unsent builds on it to make one query and return the count.
int Call(SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

// A query is not neutral: while the exchange runs it reports the count and then one document is
// sent, so the next call gives one less.
int Unsent(SimDriver& sim)
{
    EXPECT_EQ(Call(sim, method::FNGetInfoExchangeStatus), 0);
    return sim.Props().Int(prop::MessageCount);
}

TEST(SimOFDUnsent, TheConfiguredCountDropsWhileTheExchangeRuns)
{
    const ScopedEnv unsent("KELVO_SIMOFDUNSENT", "3");
    SimDriver sim{SimScript()};
    // Suspended before the first query, so that two queries in a row can both give 3.
    sim.Props().Set(prop::OFDExchangeSuspended, true);
    EXPECT_EQ(Unsent(sim), 3);
    EXPECT_EQ(Unsent(sim), 3);
    ASSERT_EQ(Call(sim, method::FNGetStatus), 0);
    // Copied now because the status query reuses DocumentNumber for the oldest waiting document.
    const int last = sim.Props().Int(prop::DocumentNumber);
    sim.Props().Set(prop::OFDExchangeSuspended, false);
    std::vector<int> counts;
    std::vector<int> first;
    for (int query = 0; query < 5; ++query) {
        counts.push_back(Unsent(sim));
        first.push_back(sim.Props().Int(prop::DocumentNumber));
    }
    // If the last document were 20, the first three queries would name 18, 19 and 20. Later
    // entries are not compared, since with a count of 0 nothing is waiting.
    EXPECT_EQ(counts, (std::vector<int> {3, 2, 1, 0, 0}));
    // The oldest goes first.
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 3), (std::vector<int> {last - 2, last - 1, last}));
}

TEST(SimOFDUnsent, TheCountIsBoundedByTheDocumentsAndChecked)
{
    {
        // In this state there are no documents yet, so the configured 5 is cut down to 0.
        const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
        const ScopedEnv unsent("KELVO_SIMOFDUNSENT", "5");
        SimDriver sim{SimScript()};
        EXPECT_EQ(Unsent(sim), 0);
    }
    {
        const ScopedEnv unsent("KELVO_SIMOFDUNSENT", "0");
        SimDriver sim{SimScript()};
        EXPECT_EQ(Unsent(sim), 0);
        // A new document waits until a query sends it.
        ASSERT_EQ(Call(sim, method::OpenSession), 0);
        EXPECT_EQ(Unsent(sim), 1);
        EXPECT_EQ(Unsent(sim), 0);
    }
    for (const char* bad : {"-1", "x", ""}) {
        const ScopedEnv unsent("KELVO_SIMOFDUNSENT", bad);
        // A bad count is refused by an exception from the constructor, unlike the calls above,
        // which return codes.
        EXPECT_THROW(SimDriver{SimScript()}, EOleException) << bad;
    }
}

TEST(SimOFDUnsent, TheCalculationStateReportPrints)
{
    SimDriver sim{SimScript()};
    ASSERT_EQ(Call(sim, method::ClearPrintBuffer), 0);
    ASSERT_EQ(Call(sim, method::FNBuildCalculationStateReport), 0);
    ASSERT_EQ(Call(sim, method::ReadPrintBufferLineNumber), 0);
    const int lines = sim.Props().Int(prop::PrintBufferLineNumber);
    ASSERT_GT(lines, 0);
    sim.Props().Set({{prop::LineNumber, 0}, {prop::PrintBufferFormat, 1}});
    ASSERT_EQ(Call(sim, method::ReadPrintBufferLine), 0);
    EXPECT_EQ(sim.Props().Str(prop::StringForPrinting), "ОТЧЁТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЁТОВ");
}

} // namespace
