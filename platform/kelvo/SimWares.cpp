// The simulated register's ware base, its presenter and its non-clearable
// sums. Wares are kept as written; a sale with the ware's code grows its
// receipt and shift registers. The presenter takes each closed receipt at
// its entry until it is issued. Non-clearable sums grow with every closed
// receipt of their type and are never cleared.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Currency.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace kelvo {

namespace {

constexpr int MaxWareCode = 9999;
constexpr int MaxDepartment = 16;
constexpr int MaxTaxGroup = 4;
constexpr size_t MaxWareText = 128;
constexpr int64_t MaxPriceCount = int64_t{9999999999} * Currency::Scale;
constexpr int NoSuchWare = code::NoMoreData;

// Receipt types as the fiscal storage counts them: 1 income, 2 income
// return, 3 expense, 4 expense return, 5 correction.
constexpr int FNTypes = 5;
constexpr int CorrectionType = 5;

// The registers of one ware in the order of the driver's properties:
// sale, purchase, sale return, purchase return; in the receipt, then in
// the shift.
constexpr int WareRegisters = 8;
const std::array<com::DispId, WareRegisters> WareRegisterProps = {
    prop::RegSaleRec,     prop::RegBuyRec,     prop::RegSaleReturnRec,     prop::RegBuyReturnRec,
    prop::RegSaleSession, prop::RegBuySession, prop::RegSaleReturnSession, prop::RegBuyReturnSession,
};

struct Ware {
    int Department = 0;
    Currency Price;
    std::string Text;
    std::array<int, 4> Taxes{};
    std::array<Currency, WareRegisters> Registers{};
};

struct WareModel {
    std::map<int, Ware> Wares;
    // The receipt being built, per fiscal-storage type, until it closes.
    std::array<Currency, FNTypes + 1> Receipt{};
    std::array<Currency, FNTypes + 1> NonClearable{};
};
using Model = std::shared_ptr<WareModel>;

Currency ItemAmount(const PropertyBag& p)
{
    const double value = p.Value(prop::Price).AsCurrency().ToDouble() * p.Value(prop::Quantity).AsDouble();
    return Currency::FromCount(static_cast<int64_t>(std::llround(value * 100)) * (Currency::Scale / 100));
}

bool ValidWareCode(int code)
{
    return code >= 1 && code <= MaxWareCode;
}

int ReadWare(SimDriver& s, WareModel& m)
{
    PropertyBag& p = s.Props();
    const auto found = m.Wares.find(p.Int(prop::WareCode));
    if (found == m.Wares.end())
        return NoSuchWare;
    const Ware& w = found->second;
    p.Set({{prop::Department, int32_t{w.Department}},
           {prop::Price, w.Price},
           {prop::StringForPrinting, w.Text},
           {prop::Tax1, int32_t{w.Taxes[0]}},
           {prop::Tax2, int32_t{w.Taxes[1]}},
           {prop::Tax3, int32_t{w.Taxes[2]}},
           {prop::Tax4, int32_t{w.Taxes[3]}}});
    return code::Ok;
}

int UpdateWare(SimDriver& s, WareModel& m)
{
    const PropertyBag& p = s.Props();
    const int wareCode = p.Int(prop::WareCode);
    Ware w;
    w.Department = p.Int(prop::Department);
    w.Price = p.Value(prop::Price).AsCurrency();
    w.Text = p.Str(prop::StringForPrinting);
    w.Taxes = {p.Int(prop::Tax1), p.Int(prop::Tax2), p.Int(prop::Tax3), p.Int(prop::Tax4)};
    bool valid = ValidWareCode(wareCode) && w.Department >= 0 && w.Department <= MaxDepartment &&
                 w.Price >= Currency() && w.Price.Count() <= MaxPriceCount && w.Text.size() <= MaxWareText;
    for (int tax : w.Taxes)
        valid = valid && tax >= 0 && tax <= MaxTaxGroup;
    if (!valid)
        return code::InvalidParameter;
    // The registers belong to the code, not to what was written under it.
    const auto old = m.Wares.find(wareCode);
    if (old != m.Wares.end())
        w.Registers = old->second.Registers;
    m.Wares[wareCode] = std::move(w);
    return code::Ok;
}

int GetWareRegisters(SimDriver& s, WareModel& m)
{
    PropertyBag& p = s.Props();
    const auto found = m.Wares.find(p.Int(prop::WareCode));
    if (found == m.Wares.end())
        return NoSuchWare;
    for (int i = 0; i < WareRegisters; ++i)
        p.Set(WareRegisterProps[static_cast<size_t>(i)], found->second.Registers[static_cast<size_t>(i)]);
    return code::Ok;
}

// An item of the older receipt operations: its register (0 sale, 1
// purchase, 2 sale return, 3 purchase return) and its storage type.
void AddItem(SimDriver& s, WareModel& m, int wareRegister, int fnType)
{
    const PropertyBag& p = s.Props();
    const Currency amount = ItemAmount(p);
    m.Receipt[static_cast<size_t>(fnType)] += amount;
    if (!p.Bool(prop::UseWareCode))
        return;
    const auto found = m.Wares.find(p.Int(prop::WareCode));
    if (found == m.Wares.end())
        return;
    found->second.Registers[static_cast<size_t>(wareRegister)] += amount;
    found->second.Registers[static_cast<size_t>(wareRegister + 4)] += amount;
}

void CloseReceipt(SimDriver& s, WareModel& m)
{
    for (size_t t = 1; t <= FNTypes; ++t)
        m.NonClearable[t] += m.Receipt[t];
    m.Receipt = {};
    for (auto& entry : m.Wares)
        for (size_t i = 0; i < 4; ++i)
            entry.second.Registers[i] = Currency();
    // The printed receipt waits at the presenter's entry.
    s.Props().Set({{prop::PresenterIn, true}, {prop::PresenterOut, false}});
}

void InstallWareBase(SimDriver& sim, const Model& model)
{
    sim.Handle(method::ReadWare, [model](SimDriver& s) { return ReadWare(s, *model); });
    sim.Handle(method::UpdateWare, [model](SimDriver& s) { return UpdateWare(s, *model); });
    sim.Handle(method::RemoveWare, [model](SimDriver& s) {
        return model->Wares.erase(s.Props().Int(prop::WareCode)) == 1 ? code::Ok : NoSuchWare;
    });
    sim.Handle(method::GetWareBaseCashRegs, [model](SimDriver& s) { return GetWareRegisters(s, *model); });
    sim.Extend(method::PrintReportWithCleaning, [model](SimDriver&) {
        for (auto& entry : model->Wares)
            entry.second.Registers = {};
        return code::Ok;
    });
}

void FollowReceipts(SimDriver& sim, const Model& model)
{
    const struct {
        com::DispId Method;
        int Register;
        int FNType;
    } items[] = {
        {method::Sale, 0, 1},       {method::SaleEx, 0, 1},     {method::Buy, 1, 3},
        {method::ReturnSale, 2, 2}, {method::ReturnBuy, 3, 4},
    };
    for (const auto& item : items)
        sim.Extend(item.Method, [model, wareRegister = item.Register, fnType = item.FNType](SimDriver& s) {
            AddItem(s, *model, wareRegister, fnType);
            return code::Ok;
        });
    // An FN position is an item of the operations above: it is counted there.
    // A correction built in one step adds its sum to its operation's total.
    const std::pair<com::DispId, com::DispId> corrections[] = {
        {method::FNBuildCorrectionReceipt2, prop::CalculationSign},
        {method::FNBuildCorrectionReceipt, prop::CheckType},
    };
    for (const auto& correction : corrections)
        sim.Extend(correction.first, [model, sign = correction.second](SimDriver& s) {
            const int type = s.Props().Int(sign);
            if (type >= 1 && type < CorrectionType)
                model->NonClearable[static_cast<size_t>(type)] += s.Props().Value(prop::Summ1).AsCurrency();
            return code::Ok;
        });
    for (com::DispId op : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckEx, method::CloseCheckBel,
                           method::FNCloseCheckEx})
        sim.Extend(op, [model](SimDriver& s) {
            CloseReceipt(s, *model);
            return code::Ok;
        });
    for (com::DispId op : {method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(op, [model](SimDriver&) {
            model->Receipt = {};
            return code::Ok;
        });
}

void InstallNonClearableSums(SimDriver& sim, const Model& model)
{
    const std::array<com::DispId, 16> summs = {
        prop::Summ1,  prop::Summ2,  prop::Summ3,  prop::Summ4,  prop::Summ5,  prop::Summ6,  prop::Summ7,  prop::Summ8,
        prop::Summ9,  prop::Summ10, prop::Summ11, prop::Summ12, prop::Summ13, prop::Summ14, prop::Summ15, prop::Summ16,
    };
    sim.Handle(method::FNGetNonClearableSumm, [model, summs](SimDriver& s) {
        for (size_t i = 0; i < 4; ++i)
            s.Props().Set(summs[i], model->NonClearable[i + 1]);
        return code::Ok;
    });
    // By type: Summ1 is the type's total; the model keeps no finer split.
    sim.Handle(method::FNGetNonClearableSummEx, [model, summs](SimDriver& s) {
        const int type = s.Props().Int(prop::CheckType);
        if (type < 1 || type > FNTypes)
            return code::InvalidParameter;
        for (com::DispId id : summs)
            s.Props().Set(id, Currency());
        if (type != CorrectionType)
            s.Props().Set(prop::Summ1, model->NonClearable[static_cast<size_t>(type)]);
        return code::Ok;
    });
}

// Issue (0) or issue with hold (2) moves the receipt to the exit, where it
// waits to be taken; hold (1) keeps it at the entry. Opening the shutter
// lets the customer take a receipt from the exit.
void InstallPresenter(SimDriver& sim)
{
    sim.Props().Set({{prop::PresenterIn, false}, {prop::PresenterOut, false}});
    sim.Handle(method::OutputReceipt, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int type = p.Int(prop::ReceiptOutputType);
        if (type < 0 || type > 2)
            return code::InvalidParameter;
        if (type != 1 && p.Bool(prop::PresenterIn))
            p.Set({{prop::PresenterIn, false}, {prop::PresenterOut, true}});
        return code::Ok;
    });
    sim.Handle(method::OpenScreen, [](SimDriver& s) {
        s.Props().Set(prop::PresenterOut, false);
        return code::Ok;
    });
    sim.Handle(method::CloseScreen, [](SimDriver&) { return code::Ok; });
}

} // namespace

void InstallWares(SimDriver& sim)
{
    auto model = std::make_shared<WareModel>();
    InstallWareBase(sim, model);
    FollowReceipts(sim, model);
    InstallNonClearableSums(sim, model);
    InstallPresenter(sim);
}

} // namespace kelvo
