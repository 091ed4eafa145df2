/*
 * Binds the member table expanded in the header to run-time lookup and to the variant types of its
 * parameters. Build-time checks pin the table's shape. After that, one shared index answers
 * queries by name and by id, handing out pointers into the static table, which callers never free.
 */
#include "platform/kelvo/Kelvo1CTypeLib.h"

#include "platform/kelvo/MemberIndex.h"

#include <unordered_map>

namespace kelvo::onec1c {

namespace {

constexpr int CountMethods()
{
    // IsMethod() adds 0 or 1, so the sum is the number of methods.
    int n = 0;
    for (const MemberInfo& m : Members)
        n += m.IsMethod();
    return n;
}

// 37 methods and the format version; a line lost in the table fails here.
static_assert(CountMethods() == 37);
// The 37 methods plus one property make 38 entries.
static_assert(std::size(Members) == 38);
static_assert(Members[0].ParamCount() == 0);
// Checks by position: a row inserted or moved ahead of this one fails the build if it brings a
// different parameter count here.
static_assert(Members[12].ParamCount() == 5);

const TMemberIndex<MemberInfo>& TheIndex()
{
    // Built on the first call; the language makes that first construction thread-safe.
    static const TMemberIndex<MemberInfo> index{Members};
    return index;
}

} // namespace

std::span<const MemberInfo> AllMembers()
{
    return Members;
}

const MemberInfo* FindMember(std::string_view name)
{
    return TheIndex().ByName(name);
}

const MemberInfo* MemberById(com::DispId id)
{
    return TheIndex().ById(id);
}

std::string MemberName(com::DispId id)
{
    return TheIndex().NameOf(id);
}

com::VarType VarTypeOf(ParamType type)
{
    switch (type) {
    case ParamType::WideString: return com::VarType::String;
    case ParamType::Integer: return com::VarType::Int;
    case ParamType::Int64: return com::VarType::Int64;
    case ParamType::WordBool: return com::VarType::Bool;
    case ParamType::Double: return com::VarType::Double;
    case ParamType::OleVariant: return com::VarType::Empty;
    }
    return com::VarType::Empty;
}

const char* ParamTypeName(ParamType type)
{
    switch (type) {
    case ParamType::WideString: return "WideString";
    case ParamType::Integer: return "Integer";
    case ParamType::Int64: return "Int64";
    case ParamType::WordBool: return "WordBool";
    case ParamType::Double: return "Double";
    case ParamType::OleVariant: return "OleVariant";
    }
    return "?";
}

bool Fits(ParamType type, const com::OleVariant& value)
{
    // The match is exact, with no conversion: an Int value does not fit Double. OleVariant needs
    // its own test, since VarTypeOf gives Empty for it and only an empty value would pass.
    return type == ParamType::OleVariant || value.Type() == VarTypeOf(type);
}

com::OleVariant EmptyValue(ParamType type)
{
    switch (type) {
    case ParamType::WideString: return std::string();
    // The C++ type of the zero is what tells Integer from Int64.
    case ParamType::Integer: return int32_t{0};
    case ParamType::Int64: return int64_t{0};
    case ParamType::WordBool: return false;
    case ParamType::Double: return 0.0;
    case ParamType::OleVariant: return {};
    }
    return {};
}

} // namespace kelvo::onec1c
