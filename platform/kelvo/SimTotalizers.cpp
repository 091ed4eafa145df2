// The simulated register's registers, read one at a time by number. The
// operation registers count (items, receipts, documents) up to the last
// one the register has; three pairs hold 32-bit counts in two 16-bit
// halves. The cash registers hold the session's amounts per department,
// payment type and tax, and the cash in the drawer. The extended cash
// registers 4096 to 4490 hold the FN's totals; some of them are counts.

#include "platform/kelvo/SimSession.h"

#include "platform/kelvo/ResultCodes.h"

#include <algorithm>
#include <array>

namespace kelvo {

namespace {

// Turns a register number into a name and a value, then hands both back through the driver's
// properties. Four handlers, installed by InstallTotalizers, work on one session model: three
// check the number's range before a lookup, and the fourth walks the operation registers to print
// them. The lookups rely on those checks and keep no state, so an answer reflects the model at the
// moment of the call. A number that is in range but has no meaning reads as a zero reserve, not as
// an error.
constexpr int LastOperationRegister = 211;
constexpr int LastCashRegister = 255;
constexpr int FirstExtendedRegister = 4096;
constexpr int LastExtendedRegister = 4490;

// Indexed by receipt type, so the order must match that of the per-type arrays in the session
// totals. The words are in the genitive plural to fit after "Количество" and "Накопление".
const char* const TypeWords[session::ReceiptTypes] = {"продаж", "покупок", "возвратов продаж", "возвратов покупок"};

// The extended registers that count instead of summing up.
constexpr std::array<int, 27> CountRegisters = {4228, 4229, 4230, 4243, 4256, 4269, 4282, 4283, 4285,
                                                4287, 4289, 4291, 4292, 4293, 4306, 4319, 4332, 4345,
                                                4346, 4348, 4350, 4352, 4354, 4355, 4357, 4359, 4361};

// The unit depends on the lookup: operation registers give bare counts, while cash and extended
// registers give Currency units.
struct Register {
    std::string Name;
    int64_t Value = 0;   // a count, or an amount in Currency's units
};

std::string Num(int n)
{
    return std::to_string(n);
}

// The pairs of 16-bit halves: low word, high word.
Register Half(const std::string& name, int64_t count, bool high)
{
    // For example, a count of 70000 reads as 1 in the high word and 4464 in the low word. Bits
    // above the 32nd are dropped.
    const int64_t word = high ? (count >> 16) & 0xFFFF : count & 0xFFFF;
    return {name + (high ? " (старшее слово)" : " (младшее слово)"), word};
}

// The property bag is needed only for the session number, which is read from the driver's
// properties; the other values come from the model.
Register OperationRegister(const PropertyBag& p, const SimSessionModel& m, int reg)
{
    const SessionTotals& s = m.Session;
    // The first 64 registers run through the departments of one type before the next type, so the
    // type stays within TypeWords only while types times departments makes 64.
    if (reg < 64) {
        const int type = reg / session::Departments;
        const int department = reg % session::Departments;
        return {std::string("Количество ") + TypeWords[type] + " в отдел " + Num(department + 1),
                s.Items[type][department]};
    }
    if (reg < 68)
        return {std::string("Количество сторно ") + TypeWords[reg - 64], s.Stornos[reg - 64]};
    // Numbers 68 to 143 match no range and fall through to the reserve.
    if (reg >= 144 && reg < 148)
        return {std::string("Количество чеков ") + TypeWords[reg - 144], s.Receipts[reg - 144]};
    switch (reg) {
    case 148: return {"Количество внесений", s.CashIns};
    case 149: return {"Количество выплат", s.CashOuts};
    case 150: return {"Количество аннулированных чеков", s.Cancelled};
    case 152: return {"Номер смены", p.Int(prop::SessionNumber)};
    case 153: return {"Количество отчётов с гашением", m.ZReports};
    case 185: return Half("Сквозной номер документа", m.DocumentsTotal, false);
    case 186: return Half("Сквозной номер документа", m.DocumentsTotal, true);
    case 196: return Half("Количество фискальных документов ФН", m.DocumentsTotal, false);
    case 197: return Half("Количество фискальных документов ФН", m.DocumentsTotal, true);
    case 198: return Half("Количество чеков ФН", m.ReceiptsTotal, false);
    case 199: return Half("Количество чеков ФН", m.ReceiptsTotal, true);
    default: return {"Резерв " + Num(reg), 0};
    }
}

// The range tests run upwards and each relies on the ones before it: past the first two, for
// instance, reg is at least 68, so reg - 68 cannot be negative. Reordering them would index
// outside the arrays.
Register CashRegister(const SimSessionModel& m, int reg)
{
    const SessionTotals& s = m.Session;
    if (reg < 64) {
        const int type = reg / session::Departments;
        const int department = reg % session::Departments;
        return {std::string("Накопление ") + TypeWords[type] + " в отдел " + Num(department + 1),
                s.Departments[type][department].Count()};
    }
    if (reg < 68)
        return {std::string("Накопление скидок с ") + TypeWords[reg - 64], s.Discounts[reg - 64].Count()};
    if (reg < 72)
        return {std::string("Накопление надбавок на ") + TypeWords[reg - 68], s.Charges[reg - 68].Count()};
    if (reg < 88) {
        // Counted from 72, the payment types of one receipt type come together. With four payment
        // types, register 77 is offset 5: type 1, payment 1, named as payment type 2.
        const int type = (reg - 72) / session::PaymentTypes;
        const int payment = (reg - 72) % session::PaymentTypes;
        const std::string kind = payment == 0 ? "наличными" : "типом оплаты " + Num(payment + 1);
        return {std::string("Накопление ") + TypeWords[type] + " " + kind, s.Payments[type][payment].Count()};
    }
    if (reg < 104) {
        const int type = (reg - 88) / session::TaxGroups;
        const int tax = (reg - 88) % session::TaxGroups;
        return {std::string("Оборот ") + TypeWords[type] + " по налогу " + Num(tax + 1), s.Taxes[type][tax].Count()};
    }
    switch (reg) {
    case 193: return {"Накопление внесений за смену", s.CashIn.Count()};
    case 194: return {"Накопление выплат за смену", s.CashOut.Count()};
    case 241: return {"Наличность в кассе", m.Cash.Count()};
    default: return {"Резерв " + Num(reg), 0};
    }
}

bool IsCountRegister(int reg)
{
    // The binary search needs CountRegisters in ascending order; a number added out of place could
    // be missed.
    return std::binary_search(CountRegisters.begin(), CountRegisters.end(), reg);
}

// The FN's totals: the session's cash registers again, and the counts of
// receipts by type.
Register ExtendedRegister(const SimSessionModel& m, int reg)
{
    const int index = reg - FirstExtendedRegister;
    const std::string number = " (" + Num(reg) + ")";
    // Counts must be tested first, because some of their numbers also fall in the copied range:
    // 4289 has index 193 and would otherwise answer the session's cash-in sum.
    if (IsCountRegister(reg)) {
        // The place in the list, not the number itself, gives the type, in repeating groups of
        // four: 4228 is type 0, 4243 type 3 and 4256 type 0 again. Inserting a number shifts the
        // type of those after it.
        const auto position = std::find(CountRegisters.begin(), CountRegisters.end(), reg) - CountRegisters.begin();
        const int type = static_cast<int>(position % session::ReceiptTypes);
        return {std::string("ФН: количество чеков ") + TypeWords[type] + number,
                int64_t{m.Session.Receipts[type]} * Currency::Scale};
    }
    // Indexes 0 to 255 mirror the plain cash registers, so 4337 answers the cash in the drawer, as
    // 241 does. Higher ones that are not counts are reserves.
    if (index <= LastCashRegister) {
        Register plain = CashRegister(m, index);
        return {"ФН: " + plain.Name + number, plain.Value};
    }
    return {"ФН: резерв" + number, 0};
}

int32_t Low32(int64_t value)
{
    // Keeps the low 32 bits, so a larger count wraps instead of being refused: 4294967297 becomes
    // 1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

void InstallTotalizers(SimDriver& sim, const SessionModel& model)
{
    sim.Handle(method::GetOperationReg, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int reg = p.Int(prop::RegisterNumber);
        // A refused number leaves the contents and name properties as they were.
        if (reg < 0 || reg > LastOperationRegister)
            return code::PastLastRegister;
        const Register r = OperationRegister(p, *model, reg);
        p.Set(prop::ContentsOfOperationRegister, Low32(r.Value));
        p.Set(prop::NameOperationReg, r.Name);
        return code::Ok;
    });
    sim.Handle(method::GetCashReg, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int reg = p.Int(prop::RegisterNumber);
        if (reg < 0 || reg > LastCashRegister)
            return code::PastLastRegister;
        const Register r = CashRegister(*model, reg);
        p.Set(prop::ContentsOfCashRegister, Currency::FromCount(r.Value));
        p.Set(prop::NameCashReg, r.Name);
        return code::Ok;
    });
    // The extended query reaches the plain registers too.
    sim.Handle(method::GetCashRegEx, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int reg = p.Int(prop::RegisterNumber);
        // Two separate ranges are accepted, and the gap from 256 to 4095 is refused.
        const bool plain = reg >= 0 && reg <= LastCashRegister;
        if (!plain && (reg < FirstExtendedRegister || reg > LastExtendedRegister))
            return code::PastLastRegister;
        const Register r = plain ? CashRegister(*model, reg) : ExtendedRegister(*model, reg);
        p.Set(prop::ContentsOfCashRegister, Currency::FromCount(r.Value));
        p.Set(prop::NameCashRegEx, r.Name);
        return code::Ok;
    });
    sim.Handle(method::PrintOperationReg, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        // Checked before any text is built, so an open document gets no report lines in the middle
        // of it.
        if (p.Int(prop::ECRMode) == mode::DocumentOpen)
            return code::ReceiptOpen;
        std::vector<std::string> text{std::string(36, '-'), "ОПЕРАЦИОННЫЕ РЕГИСТРЫ", std::string(36, '-')};
        for (int reg = 0; reg <= LastOperationRegister; ++reg) {
            const Register r = OperationRegister(p, *model, reg);
            // Skipping zeros also keeps the reserves out of the report, since their value is
            // always 0.
            if (r.Value != 0)
                text.push_back(Num(reg) + ". " + r.Name + ": " + std::to_string(r.Value));
        }
        Print(*model, text);
        return code::Ok;
    });
}

} // namespace kelvo
