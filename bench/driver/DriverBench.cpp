// bench_driver: setPassword + Beep through TKelvo on the simulated driver,
// against the same two steps as direct virtual calls. Goal: at most 20x.

#include "bench/support/BenchTiming.h"
#include "foundation/TornikLib_TLB.h"
#include "platform/kelvo/DriverClass.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The trivial work of the two driver steps, without the driver: keep the
// password, answer 0 and note the operator.
class TDirect {
public:
    virtual ~TDirect() = default;
    virtual void setPassword(int value);
    virtual int Beep();

    int Password = 0;
    int ResultCode = -1;
    int OperatorNumber = 0;
};

__attribute__((noinline)) void TDirect::setPassword(int value)
{
    Password = value;
}

__attribute__((noinline)) int TDirect::Beep()
{
    ResultCode = 0;
    OperatorNumber = Password >= 1 && Password <= 30 ? Password : 1;
    return ResultCode;
}

// Hidden from the optimiser, so the calls stay virtual.
TDirect* volatile GDirect = nullptr;

} // namespace

int main()
{
    // The simulated driver whatever the user's configuration names.
    setenv("KELVO_DRIVERCLASSID", kelvo::DefaultDriverClassId, 1);
    TKelvo driver;
    TDirect direct;
    GDirect = &direct;
    TDirect* target = GDirect;

    int password = 1;
    auto viaDriver = [&] {
        driver.setPassword(password);
        if (driver.Beep() != 0)
            std::abort();
        password = password % 30 + 1;
    };
    auto viaVirtual = [&] {
        target->setPassword(password);
        if (target->Beep() != 0)
            std::abort();
        password = password % 30 + 1;
    };
    auto putOnly = [&] { driver.setPassword(password); };
    auto virtualPut = [&] { target->setPassword(password); };

    const bench::Comparison call = bench::Compare(7, 200000, viaDriver, viaVirtual);
    const bench::Comparison put = bench::Compare(7, 200000, putOnly, virtualPut);
    const bool met = bench::Report("driver put + call", "virtual call", call, 20);
    bench::Report("driver put alone", "virtual put", put, 20);
    return met ? 0 : 1;
}
