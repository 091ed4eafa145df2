#pragma once
// The add-in's one component: the fiscal-register equipment object of the
// 1C equipment interface.

#include "addin1c/Driver30.h"
#include "addin1c/v8napi.h"
#include "foundation/untLogger.h"

class TExtention30 : public TV8UserObject {
public:
    TExtention30();
    ~TExtention30() override;

    static TV8UserObject* Create();
    // Registers the class under the build's component name with its methods.
    static TClassReg& Register();

    // One handler per host method of the driver's 1C member table: the
    // return value, the parameters, their count and the host connection;
    // true when the call took place.
#define KELVO1C_HOST(name, russian, count) \
    bool name(onec::V8Variant* retValue, onec::V8Variant* params, long count_, onec::HostConnection* v8);
#include "platform/kelvo/Kelvo1CMembers.def"

    TDriver30& Driver() { return FDriver; }

private:
    // The common road of a handler: the count line, the count check, the
    // work; an error on the way is logged and the call answers false.
    template <class F>
    bool Road(const std::string& countLine, long required, long count, F&& work);
    // Out-parameters: a text or an integer into the host's variant.
    void SetOutText(onec::V8Variant* v, const std::string& text);
    void SetReturnBool(onec::V8Variant* v, bool value);

    TLogger FLogger{"TExtention30"};
    TDriver30 FDriver;
};
