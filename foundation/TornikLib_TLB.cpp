/*
 * Turns typed property and method access into dispatch calls on one driver object. The constructor
 * finds the class identifier, creates the object and settles which lock to use. Typed getters then
 * go through GetTypedValue to GetPropertyValue, typed setters through SetPropertyValue, and
 * methods through CallMethod. These take the lock and make sure FIntf is set before they call the
 * driver.
 */
#include "foundation/TornikLib_TLB.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"

TKelvo::TKelvo(QObject* owner) : FOwner(owner)
{
    // Called from a constructor, so TKelvo's own version runs even when a derived class overrides
    // it.
    InitControlData();
    // Must come before CreateComObject, which needs the class to be registered.
    kelvo::RegisterDriverClasses();
    FObject = com::CreateComObject(FClassId);
    // Sharing the object's own lock serialises this binding with other users of that object; on
    // null, FLock keeps pointing at FOwnLock.
    if (com::ObjectLock* lock = FObject->CallLock())
        FLock = lock;
}

TKelvo::~TKelvo() = default;

void TKelvo::InitControlData()
{
    FClassId = kelvo::DriverClassId();
}

std::shared_ptr<com::IDispatchObject> TKelvo::GetControlInterface() const
{
    std::lock_guard guard(*FLock);
    CreateControl();
    return FIntf;
}

com::OleVariant TKelvo::GetPropertyValue(com::DispId id) const
{
    // The lock is recursive, so a thread already holding SessionLock can enter here.
    std::lock_guard guard(*FLock);
    CreateControl();
    com::OleVariant value;
    com::Check(FIntf->GetProperty(id, value));
    return value;
}

void TKelvo::SetPropertyValue(com::DispId id, const com::OleVariant& value)
{
    std::lock_guard guard(*FLock);
    CreateControl();
    com::Check(FIntf->PutProperty(id, value));
}

int TKelvo::CallMethod(com::DispId id)
{
    std::lock_guard guard(*FLock);
    CreateControl();
    com::OleVariant result;
    com::Check(FIntf->Invoke(id, {}, result));
    // A wrong result type raises, while a non-zero driver code is returned like any other Int.
    if (result.Type() != com::VarType::Int)
        throw EOleException("Метод " + kelvo::MemberName(id) + " вернул значение типа " +
                                com::VarTypeName(result.Type()) + " вместо Integer",
                            com::DISP_E_TYPEMISMATCH);
    return result.AsInt();
}

com::OleVariant TKelvo::GetTypedValue(com::DispId id, com::VarType type) const
{
    com::OleVariant value = GetPropertyValue(id);
    // The type must match exactly: an Int where a Double is expected raises and is not converted.
    if (value.Type() != type)
        throw EOleException("Свойство " + kelvo::MemberName(id) + " вернуло значение типа " +
                                com::VarTypeName(value.Type()) + " вместо " + com::VarTypeName(type),
                            com::DISP_E_TYPEMISMATCH);
    return value;
}

int TKelvo::GetIntegerValue(com::DispId id) const
{
    return GetTypedValue(id, com::VarType::Int).AsInt();
}

QString TKelvo::GetStringValue(com::DispId id) const
{
    // Driver strings are read as UTF-8, and PutStringValue sends UTF-8 back.
    return QString::fromStdString(GetTypedValue(id, com::VarType::String).AsString());
}

bool TKelvo::GetBoolValue(com::DispId id) const
{
    return GetTypedValue(id, com::VarType::Bool).AsBool();
}

Currency TKelvo::GetCurrencyValue(com::DispId id) const
{
    return GetTypedValue(id, com::VarType::Currency).AsCurrency();
}

double TKelvo::GetDoubleValue(com::DispId id) const
{
    return GetTypedValue(id, com::VarType::Double).AsDouble();
}

TDateTime TKelvo::GetDateValue(com::DispId id) const
{
    return GetTypedValue(id, com::VarType::Date).AsDate();
}

void TKelvo::PutIntegerValue(com::DispId id, int value)
{
    SetPropertyValue(id, com::OleVariant(int32_t{value}));
}

void TKelvo::PutStringValue(com::DispId id, const QString& value)
{
    SetPropertyValue(id, com::OleVariant(value.toStdString()));
}

void TKelvo::PutBoolValue(com::DispId id, bool value)
{
    SetPropertyValue(id, com::OleVariant(value));
}

void TKelvo::PutCurrencyValue(com::DispId id, Currency value)
{
    SetPropertyValue(id, com::OleVariant(value));
}

void TKelvo::PutDoubleValue(com::DispId id, double value)
{
    SetPropertyValue(id, com::OleVariant(value));
}

void TKelvo::PutDateValue(com::DispId id, TDateTime value)
{
    SetPropertyValue(id, com::OleVariant(value));
}
