/*
 * Creates the driver's main object and reads three of its properties by dispatch id. The
 * constructor takes the class identifier, registers the driver's classes and only then creates the
 * object, as each step needs the one before. Each getter goes through GetTypedValue, which names
 * the type it expects.
 */
#include "addin1c/TornikLib_TLB.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/KelvoTypeLib.h"

TKelvo::TKelvo()
{
    InitControlData();
    kelvo::RegisterDriverClasses();
    FObject = com::CreateComObject(FClassId);
}

TKelvo::~TKelvo() = default;

void TKelvo::InitControlData()
{
    FClassId = kelvo::DriverClassId();
}

void TKelvo::CreateControl()
{
    if (!FIntf)
        FIntf = FObject;
}

std::shared_ptr<com::IDispatchObject> TKelvo::GetControlInterface()
{
    CreateControl();
    return FIntf;
}

com::OleVariant TKelvo::GetTypedValue(com::DispId id, com::VarType type)
{
    CreateControl();
    com::OleVariant value;
    com::Check(FIntf->GetProperty(id, value));
    // The check comes before the getters' AsString or AsBool, so a value of another type raises an
    // error with the property's name and is not converted.
    if (value.Type() != type)
        throw EOleException("Свойство " + kelvo::MemberName(id) + " вернуло значение типа " +
                                com::VarTypeName(value.Type()) + " вместо " + com::VarTypeName(type),
                            com::DISP_E_TYPEMISMATCH);
    return value;
}

std::string TKelvo::DriverVersion()
{
    return GetTypedValue(kelvo::prop::DriverVersion, com::VarType::String).AsString();
}

std::string TKelvo::ComLogFile()
{
    return GetTypedValue(kelvo::prop::ComLogFile, com::VarType::String).AsString();
}

bool TKelvo::LogOn()
{
    return GetTypedValue(kelvo::prop::LogOn, com::VarType::Bool).AsBool();
}
