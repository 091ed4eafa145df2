/*
 * Calls the driver's 1C members through their dispatch ids and refuses an answer whose type is not
 * the declared one. The member table expands into method bodies that wrap their parameters as In
 * or Out and hand them to Invoke, which builds the argument list, makes the call, checks the
 * result and then copies the out-values back. The object is made in the constructor, but the
 * interface pointer the calls go through is set by CreateControl, so each call runs that first.
 */
#include "addin1c/KelvoLib_TLB.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/Kelvo1CTypeLib.h"

#include <type_traits>

namespace {

using com::OleVariant;
using Args = std::vector<OleVariant>;

[[noreturn]] void WrongType(com::DispId id, const char* what, const OleVariant& value, com::VarType wanted)
{
    throw EOleException("Метод " + kelvo::onec1c::MemberName(id) + " вернул " + what + " типа " +
                            com::VarTypeName(value.Type()) + " вместо " + com::VarTypeName(wanted),
                        com::DISP_E_TYPEMISMATCH);
}

std::string TakeText(com::DispId id, OleVariant& value)
{
    // No conversion is tried: an Integer answer for a text parameter raises and does not become
    // its digits.
    if (value.Type() != com::VarType::String)
        WrongType(id, "параметр", value, com::VarType::String);
    return value.AsString();
}

int TakeInt(com::DispId id, const OleVariant& value)
{
    if (value.Type() != com::VarType::Int)
        WrongType(id, "параметр", value, com::VarType::Int);
    return value.AsInt();
}

// The driver's answer, of the declared type or refused.
template <class R>
R Result(com::DispId id, const OleVariant& result)
{
    // Any R other than bool takes the Integer branch, so a new result type in the table needs a
    // branch of its own.
    if constexpr (std::is_same_v<R, bool>) {
        if (result.Type() != com::VarType::Bool)
            WrongType(id, "результат", result, com::VarType::Bool);
        return result.AsBool();
    } else {
        if (result.Type() != com::VarType::Int)
            WrongType(id, "результат", result, com::VarType::Int);
        return result.AsInt();
    }
}

// An in-value goes as given.
template <class T>
struct In {
    const T& V;
    OleVariant Value() const
    {
        if constexpr (std::is_same_v<T, OleVariant>)
            return V;
        else
            return OleVariant(V);
    }
    void Take(com::DispId, const OleVariant&) const {}
};

// An out-value goes emptied and comes back from the driver's answer.
template <class T>
struct Out {
    T& V;
    OleVariant Value() const
    {
        // Emptied before the call goes out, so a call that raises leaves the caller's variable
        // empty and not with its old value. The driver gets an empty value of the same type.
        V = T();
        return OleVariant(T());
    }
    void Take(com::DispId id, OleVariant& value) const
    {
        if constexpr (std::is_same_v<T, std::string>)
            V = TakeText(id, value);
        else
            V = TakeInt(id, value);
    }
};

template <class T>
In<T> InArg(const T& value)
{
    return {value};
}

template <class T>
Out<T> OutArg(T& value)
{
    return {value};
}

} // namespace

TKelvo1C30::TKelvo1C30()
{
    // The identifier must be set and the classes registered before an object can be created.
    // Inside a constructor the virtual call runs this class's own InitControlData, even for a
    // derived object.
    InitControlData();
    kelvo::RegisterDriverClasses();
    FObject = com::CreateComObject(FClassId);
}

TKelvo1C30::~TKelvo1C30() = default;

void TKelvo1C30::InitControlData()
{
    FClassId = kelvo::Driver1CClassId();
}

void TKelvo1C30::CreateControl()
{
    if (!FIntf)
        FIntf = FObject;
}

std::shared_ptr<com::IDispatchObject> TKelvo1C30::GetControlInterface()
{
    CreateControl();
    return FIntf;
}

OleVariant TKelvo1C30::Call(com::DispId id, Args& args)
{
    CreateControl();
    OleVariant result;
    com::Check(FIntf->InvokeByRef(id, args, result));
    return result;
}

template <class R, class... P>
R TKelvo1C30::Invoke(com::DispId id, P... params)
{
    Args a{params.Value()...};
    // The result is checked before an out-value is taken, so a result of the wrong type raises
    // while the outs are still empty.
    const R result = Result<R>(id, Call(id, a));
    // Take also runs for in-values, where it does nothing, to keep i in step: with (in, out, in)
    // the out reads a[1].
    std::size_t i = 0;
    (params.Take(id, a[i++]), ...);
    return result;
}

#define KELVO1C_IN(type, name) (In, type, name)
#define KELVO1C_OUT(type, name) (Out, type, name)
#define KELVO1C_WRAP(dir, type, name) dir##Arg(name)
// A row with (In, Integer, A) and (Out, WideString, B) gets the body Invoke<...>(id, InArg(A),
// OutArg(B)).
#define KELVO1C_METHOD(name, id, result, ...)                                             \
    KELVO1C_DECLARE(TKelvo1C30::name, result, __VA_ARGS__)                                \
    {                                                                                     \
        return Invoke<kelvo1c::Result##result>(id __VA_OPT__(, ) KELVO1C_EACH(KELVO1C_WRAP, __VA_ARGS__)); \
    }
#include "platform/kelvo/Kelvo1CMembers.def"
#undef KELVO1C_IN
#undef KELVO1C_OUT
#undef KELVO1C_WRAP

int TKelvo1C30::vx_FormatVersion()
{
    CreateControl();
    OleVariant value;
    com::Check(FIntf->GetProperty(kelvo::onec1c::prop::vx_FormatVersion, value));
    if (value.Type() != com::VarType::Int)
        throw EOleException(std::string("Свойство vx_FormatVersion вернуло значение типа ") +
                                com::VarTypeName(value.Type()) + " вместо Integer",
                            com::DISP_E_TYPEMISMATCH);
    return value.AsInt();
}

void TKelvo1C30::setvx_FormatVersion(int value)
{
    CreateControl();
    com::Check(FIntf->PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant(int32_t{value})));
}
