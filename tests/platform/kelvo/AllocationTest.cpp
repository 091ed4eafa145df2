// A call that answers 0 allocates nothing on the way through the driver.
// This test program counts every allocation while a test asks it to.

#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> GCounting {false};
std::atomic<long> GAllocations {0};
} // namespace

void* operator new(std::size_t size)
{
    if (GCounting.load(std::memory_order_relaxed))
        GAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace kelvo;

TEST(SimDriverAllocations, APutAndACallAnsweringZeroAllocateNothing)
{
    SimDriver sim {SimScript()};
    com::OleVariant result;
    const std::vector<com::OleVariant> noArgs;
    // The first call connects and fills what a call keeps.
    ASSERT_FALSE(sim.Invoke(method::Beep, noArgs, result).Failed());
    GAllocations = 0;
    GCounting = true;
    for (int password = 1; password <= 30; ++password) {
        const com::Status put = sim.PutProperty(prop::Password, int32_t{password});
        const com::Status call = sim.Invoke(method::Beep, noArgs, result);
        if (put.Failed() || call.Failed() || result.AsInt() != 0)
            break;
    }
    GCounting = false;
    EXPECT_EQ(GAllocations.load(), 0);
    EXPECT_EQ(result.AsInt(), 0);
    // The texts are there when asked for.
    EXPECT_EQ(sim.Props().Str(prop::ECRInput), "13 1E 00 00 00");
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "Ошибок нет");
}

} // namespace
