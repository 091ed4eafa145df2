#include "addin1c/Extention30.h"

#include "addin1c/BuildVariant.h"
#include "platform/rtl/Exception.h"

namespace {

template <bool (TExtention30::*Method)(onec::V8Variant*, onec::V8Variant*, int32_t, onec::HostConnection*)>
bool Handler(TV8UserObject& self, onec::V8Variant* retValue, onec::V8Variant* params, int32_t count,
             onec::HostConnection* v8)
{
    return (static_cast<TExtention30&>(self).*Method)(retValue, params, count, v8);
}

// Until a method is passed on to the driver, calling it fails visibly.
[[noreturn]] void NotAvailable(const char* name)
{
    throw Exception(std::string(name) + ": the method is not available");
}

} // namespace

TExtention30::TExtention30() = default;

TExtention30::~TExtention30() = default;

TV8UserObject* TExtention30::Create()
{
    return new TExtention30;
}

TClassReg& TExtention30::Register()
{
    TClassReg& reg = RegisterClass(&TExtention30::Create, BuildVariant::ComponentName, BuildVariant::ComponentName);
#define EXTENTION30_REGISTER(name, loc, count) reg.AddFunc(u## #name, loc, &Handler<&TExtention30::name>, count);
    EXTENTION30_METHODS(EXTENTION30_REGISTER)
#undef EXTENTION30_REGISTER
    return reg;
}

#define EXTENTION30_STUB(name, loc, count)                                                            \
    bool TExtention30::name(onec::V8Variant*, onec::V8Variant*, int32_t, onec::HostConnection*) \
    {                                                                                                 \
        NotAvailable(#name);                                                                          \
    }
EXTENTION30_METHODS(EXTENTION30_STUB)
#undef EXTENTION30_STUB
