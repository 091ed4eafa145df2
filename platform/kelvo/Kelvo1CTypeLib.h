#pragma once
// The driver's 1C interface class, expanded from Kelvo1CMembers.def:
// dispatch ids by name (kelvo::onec1c::method::Open,
// kelvo::onec1c::prop::vx_FormatVersion), each method's parameters in
// order with their types and directions, and lookup by name and id.
//
// Its methods take and give texts (XML packages, device identifiers) and
// numbers; out parameters travel by reference (IDispatchObject::InvokeByRef).
// All answer a WordBool but GetInterfaceRevision and GetLastError (Integer).

#include "platform/com/Dispatch.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::onec1c {

enum class ParamType { WideString, Integer, Int64, WordBool, Double, OleVariant };

struct ParamInfo {
    const char* Name = nullptr;
    ParamType Type = ParamType::WideString;
    bool Out = false;
};

inline constexpr std::size_t MaxParams = 6;

struct MemberInfo {
    const char* Name;
    com::DispId Id;
    bool Property;
    ParamType Type;          // the method's result or the property's type
    bool ReadOnly;
    std::array<ParamInfo, MaxParams> Params;

    constexpr int ParamCount() const
    {
        int n = 0;
        while (n < static_cast<int>(MaxParams) && Params[static_cast<std::size_t>(n)].Name)
            ++n;
        return n;
    }
    constexpr bool IsMethod() const { return !Property; }
};

namespace method {
enum : com::DispId {
#define KELVO1C_METHOD(name, id, result, ...) name = id,
#include "platform/kelvo/Kelvo1CMembers.def"
};
} // namespace method

namespace prop {
enum : com::DispId {
#define KELVO1C_PROPERTY(name, type, access, id) name = id,
#include "platform/kelvo/Kelvo1CMembers.def"
};
} // namespace prop

inline constexpr MemberInfo Members[] = {
#define KELVO1C_IN(type, name) ParamInfo{#name, ParamType::type, false}
#define KELVO1C_OUT(type, name) ParamInfo{#name, ParamType::type, true}
#define KELVO1C_METHOD(name, id, result, ...) {#name, id, false, ParamType::result, true, {{__VA_ARGS__}}},
#define KELVO1C_PROPERTY(name, type, access, id) {#name, id, true, ParamType::type, #access[1] == 'O', {}},
#include "platform/kelvo/Kelvo1CMembers.def"
#undef KELVO1C_IN
#undef KELVO1C_OUT
};

std::span<const MemberInfo> AllMembers();
// Names match regardless of case.
const MemberInfo* FindMember(std::string_view name);
const MemberInfo* MemberById(com::DispId id);
// The member's name, or "#<id>".
std::string MemberName(com::DispId id);

com::VarType VarTypeOf(ParamType type);   // Empty for OleVariant (any type)
const char* ParamTypeName(ParamType type);
// True when the value may stand for a parameter or result of the type.
bool Fits(ParamType type, const com::OleVariant& value);
// The empty value of a type: "", 0, false, 0.0; Empty for OleVariant.
com::OleVariant EmptyValue(ParamType type);

} // namespace kelvo::onec1c
