// The simulated closure of the fiscal storage's archive: only on a closed
// session, once; a closed archive takes no registration and no receipt.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <memory>

namespace kelvo {

namespace {

constexpr int SessionIsOpen = 0x3C;
constexpr int WrongFNState = 0x02;
constexpr int ClosureDocument = 1208;
constexpr uint32_t ClosureSign = 3123456789u;

struct FNCloseState {
    bool Closed = false;
};

int Refuse(SimDriver& s)
{
    s.SetResultText("Архив ФН закрыт");
    return WrongFNState;
}

} // namespace

void InstallFNClose(SimDriver& sim)
{
    auto st = std::make_shared<FNCloseState>();
    sim.Handle(method::FNCloseFiscalMode, [st](SimDriver& s) {
        PropertyBag& p = s.Props();
        if (st->Closed)
            return Refuse(s);
        const int ecrMode = p.Int(prop::ECRMode);
        if (ecrMode == mode::SessionOpen || ecrMode == mode::SessionOver24h)
            return SessionIsOpen;
        st->Closed = true;
        p.Set({{prop::DocumentNumber, int32_t{ClosureDocument}},
               {prop::FiscalSign, static_cast<int32_t>(ClosureSign)},
               {prop::FiscalSignAsString, std::to_string(ClosureSign)}});
        return code::Ok;
    });
    for (com::DispId refused : {method::FNBuildRegistrationReport, method::FNBuildReregistrationReport,
                                method::OpenCheck, method::Sale, method::FNOperation})
        sim.Extend(refused, [st](SimDriver& s) { return st->Closed ? Refuse(s) : code::Ok; });
}

} // namespace kelvo
