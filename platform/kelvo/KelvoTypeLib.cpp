/*
 * Holds the build-time checks on the driver's member table and the lookups that need run-time
 * strings. Names go through an index built on first use, while ids go through the table the header
 * computes at compile time. Both give pointers into the same static Members array, so a result
 * stays valid for the whole run.
 */
#include "platform/kelvo/KelvoTypeLib.h"

#include "platform/kelvo/MemberIndex.h"


namespace kelvo {

// The counts the programs rely on; a line lost or added in the table fails
// the build here.
static_assert(MethodCount == 238);
// The sixteen counts below, one for each type and access pair, add up to this 395. Changing one
// property's type or access keeps the total but breaks two of them: turning an Integer from RW to
// RO gives 137 and 71.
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

const TMemberIndex<MemberInfo>& TheIndex()
{
    // The index keeps the first entry for a name, compared in lower case, so two names differing
    // only in case would leave the later one out of reach by name.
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

const MemberInfo* FindProperty(std::string_view name)
{
    const MemberInfo* m = FindMember(name);
    // A method's name gives null here, just like an unknown name.
    return m && m->IsProperty() ? m : nullptr;
}

const MemberInfo* FindMethod(std::string_view name)
{
    const MemberInfo* m = FindMember(name);
    return m && m->IsMethod() ? m : nullptr;
}

std::string MemberName(com::DispId id)
{
    const MemberInfo* m = MemberById(id);
    // An id with no member, say 9999 if it lies past MaxDispId, comes back as "#9999", so the
    // result is never empty for want of a match.
    return m ? std::string(m->Name) : "#" + std::to_string(id);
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
    // Kept apart from Integer here, although VarTypeOf maps both to Int.
    case PropType::TOleEnum: return "TOleEnum";
    case PropType::OleVariant: return "OleVariant";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace kelvo
