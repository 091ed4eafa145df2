#pragma once
// Name (any letter case) and dispatch-id lookup over a type library's
// member table; both driver classes' type libraries use it. Ids are small
// and dense, so the id lookup is a plain table.

#include "platform/com/Dispatch.h"
#include "platform/rtl/Text.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo {

template <class Info>
class TMemberIndex {
public:
    explicit TMemberIndex(std::span<const Info> members)
    {
        for (const Info& m : members) {
            FByName.emplace(rtl::LowerAscii(m.Name), &m);
            if (m.Id >= 0) {
                if (static_cast<size_t>(m.Id) >= FById.size())
                    FById.resize(static_cast<size_t>(m.Id) + 1, nullptr);
                FById[static_cast<size_t>(m.Id)] = &m;
            }
        }
    }

    const Info* ByName(std::string_view name) const
    {
        auto it = FByName.find(rtl::LowerAscii(name));
        return it == FByName.end() ? nullptr : it->second;
    }

    const Info* ById(com::DispId id) const
    {
        return id >= 0 && static_cast<size_t>(id) < FById.size() ? FById[static_cast<size_t>(id)] : nullptr;
    }

    // The member's name, or "#id" for an id the table lacks.
    std::string NameOf(com::DispId id) const
    {
        const Info* m = ById(id);
        return m ? std::string(m->Name) : "#" + std::to_string(id);
    }

private:
    std::unordered_map<std::string, const Info*> FByName;
    std::vector<const Info*> FById;
};

} // namespace kelvo
