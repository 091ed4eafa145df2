// The simulated register's counters: cash registers (amounts) and
// operation registers (counts), numbered 0 to 255, the extended cash
// registers up to 4490, and the bounds of its settings tables.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

namespace {

constexpr int LastRegister = 255;
constexpr int LastExtendedRegister = 4490;
constexpr int TableCount = 24;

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

    // The tables' contents come later; a walk over the tables ends at the
    // first number past the last.
    auto tableExists = [](SimDriver& s) {
        int table = s.Props().Int(prop::TableNumber);
        return table >= 1 && table <= TableCount ? code::Ok : code::NoSuchTable;
    };
    sim.Handle(method::ReadTable, tableExists);
    sim.Handle(method::WriteTable, tableExists);
    sim.Handle(method::GetTableStruct, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        int table = p.Int(prop::TableNumber);
        if (table < 1 || table > TableCount)
            return code::NoSuchTable;
        p.Set(prop::TableName, "Таблица " + std::to_string(table));
        p.Set(prop::RowNumber, 1);
        p.Set(prop::FieldNumber, 1);
        return code::Ok;
    });
}

} // namespace kelvo
