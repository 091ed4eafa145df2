#pragma once
// The driver's type library, expanded from KelvoMembers.def: dispatch ids
// by name (kelvo::prop::ResultCode, kelvo::method::Sale), the member list
// with types and access, and name <-> id lookup.

#include "platform/com/Dispatch.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

enum class MemberKind { Method, Property };
enum class PropType { Integer, WideString, WordBool, Currency, Double, TDateTime, TOleEnum, OleVariant };
enum class Access { RW, RO };

struct MemberInfo {
    const char* Name;
    MemberKind Kind;
    PropType Type;   // Integer for methods (their result)
    Access Mode;
    com::DispId Id;

    constexpr bool IsMethod() const { return Kind == MemberKind::Method; }
    constexpr bool IsProperty() const { return Kind == MemberKind::Property; }
    constexpr bool ReadOnly() const { return Mode == Access::RO; }
};

namespace prop {
enum : com::DispId {
#define KELVO_PROPERTY(name, type, access, id) name = id,
#include "platform/kelvo/KelvoMembers.def"
};
} // namespace prop

namespace method {
enum : com::DispId {
#define KELVO_METHOD(name, id) name = id,
#include "platform/kelvo/KelvoMembers.def"
};
} // namespace method

inline constexpr MemberInfo Members[] = {
#define KELVO_PROPERTY(name, type, access, id) \
    {#name, MemberKind::Property, PropType::type, Access::access, id},
#define KELVO_METHOD(name, id) {#name, MemberKind::Method, PropType::Integer, Access::RO, id},
#include "platform/kelvo/KelvoMembers.def"
};

constexpr std::size_t CountMembers(MemberKind kind)
{
    std::size_t n = 0;
    for (const MemberInfo& m : Members)
        n += m.Kind == kind;
    return n;
}

constexpr std::size_t CountProperties(PropType type, Access access)
{
    std::size_t n = 0;
    for (const MemberInfo& m : Members)
        n += m.IsProperty() && m.Type == type && m.Mode == access;
    return n;
}

inline constexpr std::size_t MethodCount = CountMembers(MemberKind::Method);
inline constexpr std::size_t PropertyCount = CountMembers(MemberKind::Property);

std::span<const MemberInfo> AllMembers();

// Dispatch ids are small and dense, so a member is found by its id in a
// table built at compile time: no hashing on the call path.
inline constexpr com::DispId MaxDispId = [] {
    com::DispId max = 0;
    for (const MemberInfo& m : Members)
        max = m.Id > max ? m.Id : max;
    return max;
}();

namespace detail {
struct IdTable {
    int16_t Member[MaxDispId + 1];    // position in Members, or -1
    int16_t Property[MaxDispId + 1];  // position among the properties, or -1
    int16_t Method[MaxDispId + 1];    // position among the methods, or -1
};

constexpr IdTable MakeIdTable()
{
    IdTable t {};
    for (com::DispId id = 0; id <= MaxDispId; ++id)
        t.Member[id] = t.Property[id] = t.Method[id] = -1;
    int16_t member = 0, property = 0, method = 0;
    for (const MemberInfo& m : Members) {
        t.Member[m.Id] = member++;
        if (m.IsProperty())
            t.Property[m.Id] = property++;
        else
            t.Method[m.Id] = method++;
    }
    return t;
}

inline constexpr IdTable Ids = MakeIdTable();
} // namespace detail

// Names match regardless of case, as the dispatch interface does.
const MemberInfo* FindMember(std::string_view name);
const MemberInfo* FindProperty(std::string_view name);
const MemberInfo* FindMethod(std::string_view name);
constexpr const MemberInfo* MemberById(com::DispId id)
{
    if (id < 0 || id > MaxDispId)
        return nullptr;
    const int pos = detail::Ids.Member[id];
    return pos < 0 ? nullptr : &Members[pos];
}
// The member's name, or "#<id>" for an id the table lacks.
std::string MemberName(com::DispId id);

// The variant type a property holds; Empty for OleVariant (any type).
constexpr com::VarType VarTypeOf(PropType type)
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
const char* PropTypeName(PropType type);

// A property's position among the properties, 0 .. PropertyCount-1, or -1.
constexpr int PropertyIndex(com::DispId id)
{
    return id < 0 || id > MaxDispId ? -1 : detail::Ids.Property[id];
}

// A method's position among the methods, 0 .. MethodCount-1, or -1.
constexpr int MethodIndex(com::DispId id)
{
    return id < 0 || id > MaxDispId ? -1 : detail::Ids.Method[id];
}

} // namespace kelvo
