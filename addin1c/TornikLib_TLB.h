#pragma once
// The add-in's own binding of the driver's main class: an older, smaller
// revision of the test program's TKelvo that reads only the three
// properties the description needs, by the same dispatch ids. Plain C++
// (the add-in links no Qt); texts are UTF-8.

#include "platform/com/Dispatch.h"

#include <memory>
#include <string>

class TKelvo {
public:
    // Creates the object of the configured main class (configuration value
    // DriverClassId); a class that is not registered raises EOleException.
    TKelvo();
    virtual ~TKelvo();
    TKelvo(const TKelvo&) = delete;
    TKelvo& operator=(const TKelvo&) = delete;

    std::shared_ptr<com::IDispatchObject> GetControlInterface();

    std::string DriverVersion();
    std::string ComLogFile();
    bool LogOn();

protected:
    virtual void InitControlData();
    void CreateControl();

private:
    com::OleVariant GetTypedValue(com::DispId id, com::VarType type);

    std::string FClassId;
    std::shared_ptr<com::IDispatchObject> FObject;
    std::shared_ptr<com::IDispatchObject> FIntf;
};
