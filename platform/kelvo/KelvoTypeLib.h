#pragma once
// The driver's type library, expanded from KelvoMembers.def: dispatch ids
// by name (kelvo::prop::ResultCode, kelvo::method::Sale), the member list
// with types and access, and name <-> id lookup.

#include "platform/com/Dispatch.h"

#include <cstddef>
#include <span>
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

// Names match regardless of case, as the dispatch interface does.
const MemberInfo* FindMember(std::string_view name);
const MemberInfo* FindProperty(std::string_view name);
const MemberInfo* FindMethod(std::string_view name);
const MemberInfo* MemberById(com::DispId id);
// The member's name, or "#<id>" for an id the table lacks.
std::string MemberName(com::DispId id);

// The variant type a property holds; Empty for OleVariant (any type).
com::VarType VarTypeOf(PropType type);
const char* PropTypeName(PropType type);

// A property's position among the properties, 0 .. PropertyCount-1, or -1.
int PropertyIndex(com::DispId id);

} // namespace kelvo
