#pragma once
// Timing for the benchmarks: a measured piece of work and its baseline run
// in turns, several repetitions each, and the medians are compared, so a
// busy machine slows both alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

struct Comparison {
    double Nanoseconds = 0;          // median per operation, measured
    double BaselineNanoseconds = 0;  // median per operation, baseline
    double Ratio() const { return BaselineNanoseconds > 0 ? Nanoseconds / BaselineNanoseconds : 0; }
};

template <class F>
double NanosecondsPerOperation(long operations, F& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < operations; ++i)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(operations);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One warm-up round, then `repetitions` rounds of each.
template <class F, class B>
Comparison Compare(int repetitions, long operations, F work, B baseline)
{
    NanosecondsPerOperation(operations / 10 + 1, work);
    NanosecondsPerOperation(operations / 10 + 1, baseline);
    std::vector<double> measured, base;
    for (int r = 0; r < repetitions; ++r) {
        measured.push_back(NanosecondsPerOperation(operations, work));
        base.push_back(NanosecondsPerOperation(operations, baseline));
    }
    return {Median(measured), Median(base)};
}

// "name: 41.2 ns, baseline name: 2.3 ns, ratio 17.9 (goal at most 20): met";
// returns whether the goal was met.
inline bool Report(const char* name, const char* baselineName, const Comparison& c, double goal)
{
    const bool met = c.Ratio() <= goal;
    std::printf("%s: %.1f ns, %s: %.1f ns, ratio %.1f (goal at most %g): %s\n", name, c.Nanoseconds,
                baselineName, c.BaselineNanoseconds, c.Ratio(), goal, met ? "met" : "NOT met");
    return met;
}

} // namespace bench
