// The searchers run side by side: eight ports should take about the time of
// one. No register answers, so every port tries all ten rates.

#include "bench/support/BenchTiming.h"
#include "wizard/KelvoSearchDevice.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double SearchMilliseconds(int ports)
{
    std::vector<std::unique_ptr<TKelvoSearchDevice>> searchers;
    const auto start = std::chrono::steady_clock::now();
    for (int port = 1; port <= ports; ++port) {
        auto searcher = std::make_unique<TKelvoSearchDevice>();
        TSearchParamsRec params;
        params.PortNumber = port;
        params.Timeout = 300;
        searcher->SetParams(params);
        searcher->Search();
        searchers.push_back(std::move(searcher));
    }
    for (auto& searcher : searchers)
        searcher->WaitFor();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    // The register sits on a port the bench does not search.
    setenv("KELVO_SIMREGISTERPORT", "200", 1);
    setenv("KELVO_SIMPROBEDELAY", "10", 1);
    constexpr int Repetitions = 5;
    std::vector<double> one, eight;
    SearchMilliseconds(1);
    for (int i = 0; i < Repetitions; ++i) {
        one.push_back(SearchMilliseconds(1));
        eight.push_back(SearchMilliseconds(8));
    }
    const double m1 = bench::Median(one), m8 = bench::Median(eight);
    std::printf("serial search, ten rates, 10 ms per failed probe\n");
    std::printf("  one port:    %8.1f ms (median of %d)\n", m1, Repetitions);
    std::printf("  eight ports: %8.1f ms (median of %d)\n", m8, Repetitions);
    std::printf("  ratio:       %8.2f (goal: at most 1.5)\n", m8 / m1);
    return 0;
}
