#include "platform/kelvo/KelvoTypeLib.h"

#include "platform/kelvo/MemberIndex.h"

#include <string>
#include <unordered_map>

namespace kelvo {

// The counts the programs rely on; a line lost or added in the table fails
// the build here.
static_assert(MethodCount == 238);
static_assert(PropertyCount == 395);
static_assert(CountProperties(PropType::Integer, Access::RW) == 138);
static_assert(CountProperties(PropType::Integer, Access::RO) == 70);
static_assert(CountProperties(PropType::WideString, Access::RW) == 43);
static_assert(CountProperties(PropType::WideString, Access::RO) == 26);
static_assert(CountProperties(PropType::WordBool, Access::RW) == 27);
static_assert(CountProperties(PropType::WordBool, Access::RO) == 28);
static_assert(CountProperties(PropType::Currency, Access::RW) == 34);
static_assert(CountProperties(PropType::Currency, Access::RO) == 10);
static_assert(CountProperties(PropType::Double, Access::RW) == 3);
static_assert(CountProperties(PropType::Double, Access::RO) == 2);
static_assert(CountProperties(PropType::TDateTime, Access::RW) == 7);
static_assert(CountProperties(PropType::TDateTime, Access::RO) == 2);
static_assert(CountProperties(PropType::TOleEnum, Access::RW) == 4);
static_assert(CountProperties(PropType::TOleEnum, Access::RO) == 0);
static_assert(CountProperties(PropType::OleVariant, Access::RW) == 0);
static_assert(CountProperties(PropType::OleVariant, Access::RO) == 1);

namespace {

struct Index {
    TMemberIndex<MemberInfo> Lookup{Members};
    std::unordered_map<com::DispId, int> PropertyPos;

    Index()
    {
        int pos = 0;
        for (const MemberInfo& m : Members)
            if (m.IsProperty())
                PropertyPos.emplace(m.Id, pos++);
    }
};

const Index& TheIndex()
{
    static const Index index;
    return index;
}

} // namespace

std::span<const MemberInfo> AllMembers()
{
    return Members;
}

const MemberInfo* FindMember(std::string_view name)
{
    return TheIndex().Lookup.ByName(name);
}

const MemberInfo* FindProperty(std::string_view name)
{
    const MemberInfo* m = FindMember(name);
    return m && m->IsProperty() ? m : nullptr;
}

const MemberInfo* FindMethod(std::string_view name)
{
    const MemberInfo* m = FindMember(name);
    return m && m->IsMethod() ? m : nullptr;
}

const MemberInfo* MemberById(com::DispId id)
{
    return TheIndex().Lookup.ById(id);
}

std::string MemberName(com::DispId id)
{
    return TheIndex().Lookup.NameOf(id);
}

int PropertyIndex(com::DispId id)
{
    const auto& map = TheIndex().PropertyPos;
    auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

com::VarType VarTypeOf(PropType type)
{
    switch (type) {
    case PropType::Integer:
    case PropType::TOleEnum: return com::VarType::Int;
    case PropType::WideString: return com::VarType::String;
    case PropType::WordBool: return com::VarType::Bool;
    case PropType::Currency: return com::VarType::Currency;
    case PropType::Double: return com::VarType::Double;
    case PropType::TDateTime: return com::VarType::Date;
    case PropType::OleVariant: return com::VarType::Empty;
    }
    return com::VarType::Empty;
}

const char* PropTypeName(PropType type)
{
    switch (type) {
    case PropType::Integer: return "Integer";
    case PropType::WideString: return "WideString";
    case PropType::WordBool: return "WordBool";
    case PropType::Currency: return "Currency";
    case PropType::Double: return "Double";
    case PropType::TDateTime: return "TDateTime";
    case PropType::TOleEnum: return "TOleEnum";
    case PropType::OleVariant: return "OleVariant";
    }
    return "?";
}

} // namespace kelvo
