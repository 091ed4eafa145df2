// The simulated register's counters: cash registers (amounts) and
// operation registers (counts), numbered 0 to 255, the extended cash
// registers up to 4490.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

namespace {

constexpr int LastRegister = 255;
constexpr int LastExtendedRegister = 4490;

// Stable, plausible contents: the same register always shows the same value.
Currency CashContents(int reg)
{
    return Currency::FromCount(static_cast<int64_t>((reg * 7919) % 100000) * 100);
}

int CashReg(SimDriver& s, bool extended)
{
    PropertyBag& p = s.Props();
    int reg = p.Int(prop::RegisterNumber);
    // The extended query reaches the plain registers too.
    if (reg < 0 || reg > (extended ? LastExtendedRegister : LastRegister))
        return code::PastLastRegister;
    p.Set(prop::ContentsOfCashRegister, CashContents(reg));
    p.Set(extended ? prop::NameCashRegEx : prop::NameCashReg,
          "Денежный регистр " + std::to_string(reg));
    return code::Ok;
}

} // namespace

void InstallRegisters(SimDriver& sim)
{
    sim.Handle(method::GetCashReg, [](SimDriver& s) { return CashReg(s, false); });
    sim.Handle(method::GetCashRegEx, [](SimDriver& s) { return CashReg(s, true); });
    sim.Handle(method::GetOperationReg, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        int reg = p.Int(prop::RegisterNumber);
        if (reg < 0 || reg > LastRegister)
            return code::PastLastRegister;
        p.Set(prop::ContentsOfOperationRegister, int32_t{(reg * 31) % 1000});
        p.Set(prop::NameOperationReg, "Операционный регистр " + std::to_string(reg));
        return code::Ok;
    });

}

} // namespace kelvo
