// The documents still to reach the OFD. How many wait when the register
// starts is the configuration value SimOFDUnsent (the newest documents of
// the FN, at most as many as it holds; unset: as the FN's history has
// them). While the driver's OFDExchangeSuspended is False, each query of
// the exchange status sends the oldest one after answering, so the next
// query counts one fewer.

#include "platform/kelvo/SimFN.h"
#include "platform/kelvo/SimSession.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kelvo {

namespace {

std::optional<int> ConfiguredUnsent()
{
    const std::optional<std::string> value = rtl::ConfigValue("SimOFDUnsent");
    if (!value)
        return std::nullopt;
    const std::string text(rtl::TrimBlanks(*value));
    const std::optional<int> count = TryStrToInt(text);
    if (!count || *count < 0)
        throw EOleException("Неверное значение SimOFDUnsent: \"" + text + "\" (целое число от 0)");
    return count;
}

} // namespace

void InstallOFDUnsent(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    if (const std::optional<int> unsent = ConfiguredUnsent()) {
        std::vector<FNDocument>& documents = fn->Documents;
        const size_t waiting = std::min(static_cast<size_t>(*unsent), documents.size());
        for (size_t i = 0; i < documents.size(); ++i)
            documents[i].Ticket = i + waiting < documents.size();
    }
    sim.Extend(method::FNGetInfoExchangeStatus, [fn](SimDriver& s) {
        if (s.Props().Bool(prop::OFDExchangeSuspended))
            return code::Ok;
        for (FNDocument& d : fn->Documents)
            if (!d.Ticket) {
                d.Ticket = true;
                break;
            }
        return code::Ok;
    });
}

} // namespace kelvo
