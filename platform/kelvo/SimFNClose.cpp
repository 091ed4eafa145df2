// After the fiscal storage's archive is closed it takes no registration and
// no receipt.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <memory>

namespace kelvo {

namespace {

constexpr int WrongFNState = 0x02;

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
    // The FN model closes the archive and stores the closing document; from
    // then on the archive takes no registration and no receipt.
    sim.Extend(method::FNCloseFiscalMode, [st](SimDriver&) {
        st->Closed = true;
        return code::Ok;
    });
    for (com::DispId refused : {method::FNBuildRegistrationReport, method::FNBuildReregistrationReport,
                                method::OpenCheck, method::Sale, method::FNOperation})
        sim.Extend(refused, [st](SimDriver& s) { return st->Closed ? Refuse(s) : code::Ok; });
}

} // namespace kelvo
