#pragma once
// TKelvo1C30: the binding of the driver's 1C interface class (IKelvo1C30).
// One operation per interface method, in the interface's order: in-values
// go as given, every out-value is emptied before the call and filled from
// the driver's answer; the result is the driver's Boolean (an Integer for
// GetInterfaceRevision and GetLastError). A failed call (the object's error
// status) raises EOleException with the driver's text. Texts are UTF-8.
// Plain C++: the add-in links no Qt.

#include "addin1c/Kelvo1CSignature.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKelvo1C30 {
public:
    // Creates the object of the configured class identifier (configuration
    // value Driver1CClassId); a class that is not registered raises
    // EOleException.
    TKelvo1C30();
    virtual ~TKelvo1C30();
    TKelvo1C30(const TKelvo1C30&) = delete;
    TKelvo1C30& operator=(const TKelvo1C30&) = delete;

    // The object's interface, obtained on first use.
    std::shared_ptr<com::IDispatchObject> GetControlInterface();
    const std::string& ClassId() const { return FClassId; }

    // The interface's members, from the driver's 1C member table.
#define KELVO1C_IN(type, name) (In, type, name)
#define KELVO1C_OUT(type, name) (Out, type, name)
#define KELVO1C_METHOD(name, id, result, ...) KELVO1C_DECLARE(name, result, __VA_ARGS__);
#define KELVO1C_PROPERTY(name, type, access, id) \
    kelvo1c::Result##type name();                \
    void set##name(kelvo1c::In##type value);
#include "platform/kelvo/Kelvo1CMembers.def"
#undef KELVO1C_IN
#undef KELVO1C_OUT

protected:
    // Gives the object its class identifier (the configured 1C class).
    virtual void InitControlData();
    void CreateControl();

private:
    // Calls a method with its arguments in the interface's order; outs are
    // written back into args.
    com::OleVariant Call(com::DispId id, std::vector<com::OleVariant>& args);
    // Calls a method with its parameters as InArg/OutArg wrappers and
    // checks the result's type.
    template <class R, class... P>
    R Invoke(com::DispId id, P... params);

    std::string FClassId;
    std::shared_ptr<com::IDispatchObject> FObject;
    std::shared_ptr<com::IDispatchObject> FIntf;
};
