#pragma once
// Name (any letter case) and dispatch-id lookup over a type library's
// member table; both driver classes' type libraries use it.

#include "platform/com/Dispatch.h"
#include "platform/rtl/Text.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelvo {

template <class Info>
class TMemberIndex {
public:
    explicit TMemberIndex(std::span<const Info> members)
    {
        for (const Info& m : members) {
            FByName.emplace(rtl::LowerAscii(m.Name), &m);
            FById.emplace(m.Id, &m);
        }
    }

    const Info* ByName(std::string_view name) const
    {
        auto it = FByName.find(rtl::LowerAscii(name));
        return it == FByName.end() ? nullptr : it->second;
    }

    const Info* ById(com::DispId id) const
    {
        auto it = FById.find(id);
        return it == FById.end() ? nullptr : it->second;
    }

    // The member's name, or "#id" for an id the table lacks.
    std::string NameOf(com::DispId id) const
    {
        const Info* m = ById(id);
        return m ? std::string(m->Name) : "#" + std::to_string(id);
    }

private:
    std::unordered_map<std::string, const Info*> FByName;
    std::unordered_map<com::DispId, const Info*> FById;
};

} // namespace kelvo
