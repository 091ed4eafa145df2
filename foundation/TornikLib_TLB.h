#pragma once
// TKelvo: the typed binding of the driver's main class, expanded from the
// type library's member table. Methods keep their names and return the
// driver's result code (a non-zero code raises nothing: the caller
// decides). Property X has the getter X() and, unless it is read-only, the
// setter setX(v). A failed call (the object's error status) raises
// EOleException with the driver's text.
//
// Every access is serialised by the object's recursive lock (the object's
// own when it offers one, else the binding's); a worker that needs a
// set-call-read sequence to be atomic holds SessionLock() for it.

#include "platform/com/Dispatch.h"
#include "platform/com/ObjectLock.h"
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <memory>
#include <mutex>
#include <string>

class QObject;

// The binding types of the member table's property types.
#define KELVO_TLB_Integer_T int
#define KELVO_TLB_Integer_ARG int
#define KELVO_TLB_Integer_GET GetIntegerValue
#define KELVO_TLB_Integer_PUT PutIntegerValue
#define KELVO_TLB_TOleEnum_T int
#define KELVO_TLB_TOleEnum_ARG int
#define KELVO_TLB_TOleEnum_GET GetIntegerValue
#define KELVO_TLB_TOleEnum_PUT PutIntegerValue
#define KELVO_TLB_WideString_T QString
#define KELVO_TLB_WideString_ARG const QString&
#define KELVO_TLB_WideString_GET GetStringValue
#define KELVO_TLB_WideString_PUT PutStringValue
#define KELVO_TLB_WordBool_T bool
#define KELVO_TLB_WordBool_ARG bool
#define KELVO_TLB_WordBool_GET GetBoolValue
#define KELVO_TLB_WordBool_PUT PutBoolValue
#define KELVO_TLB_Currency_T Currency
#define KELVO_TLB_Currency_ARG Currency
#define KELVO_TLB_Currency_GET GetCurrencyValue
#define KELVO_TLB_Currency_PUT PutCurrencyValue
#define KELVO_TLB_Double_T double
#define KELVO_TLB_Double_ARG double
#define KELVO_TLB_Double_GET GetDoubleValue
#define KELVO_TLB_Double_PUT PutDoubleValue
#define KELVO_TLB_TDateTime_T TDateTime
#define KELVO_TLB_TDateTime_ARG TDateTime
#define KELVO_TLB_TDateTime_GET GetDateValue
#define KELVO_TLB_TDateTime_PUT PutDateValue
#define KELVO_TLB_OleVariant_T com::OleVariant
#define KELVO_TLB_OleVariant_ARG const com::OleVariant&
#define KELVO_TLB_OleVariant_GET GetPropertyValue
#define KELVO_TLB_OleVariant_PUT SetPropertyValue

#define KELVO_TLB_SETTER_RW(name, type, id) \
    void set##name(KELVO_TLB_##type##_ARG value) { KELVO_TLB_##type##_PUT(id, value); }
#define KELVO_TLB_SETTER_RO(name, type, id)

class TKelvo {
public:
    using TSessionLock = std::unique_lock<com::ObjectLock>;

    // Creates the driver object of the configured class identifier; a class
    // that is not registered raises EOleException.
    explicit TKelvo(QObject* owner = nullptr);
    virtual ~TKelvo();
    TKelvo(const TKelvo&) = delete;
    TKelvo& operator=(const TKelvo&) = delete;

    // The driver object's interface, obtained on first use.
    std::shared_ptr<com::IDispatchObject> GetControlInterface() const;
    std::shared_ptr<com::IDispatchObject> ControlInterface() const { return GetControlInterface(); }
    std::shared_ptr<com::IDispatchObject> DefaultInterface() const { return GetControlInterface(); }

    QObject* Owner() const { return FOwner; }
    const std::string& ClassId() const { return FClassId; }

    // Holds the object's lock for a sequence of calls.
    TSessionLock SessionLock() const { return TSessionLock(*FLock); }

    // Access by dispatch id, as the typed members below use it.
    com::OleVariant GetPropertyValue(com::DispId id) const;
    void SetPropertyValue(com::DispId id, const com::OleVariant& value);
    int CallMethod(com::DispId id);

#define KELVO_METHOD(name, id) \
    int name() { return CallMethod(id); }
#define KELVO_PROPERTY(name, type, access, id)                                   \
    KELVO_TLB_##type##_T name() const { return KELVO_TLB_##type##_GET(id); } \
    KELVO_TLB_SETTER_##access(name, type, id)
#include "platform/kelvo/KelvoMembers.def"

protected:
    // Gives the object its class identifier (the configured driver class).
    virtual void InitControlData();
    void CreateControl() const
    {
        if (!FIntf)
            FIntf = FObject;
    }

private:
    int GetIntegerValue(com::DispId id) const;
    QString GetStringValue(com::DispId id) const;
    bool GetBoolValue(com::DispId id) const;
    Currency GetCurrencyValue(com::DispId id) const;
    double GetDoubleValue(com::DispId id) const;
    TDateTime GetDateValue(com::DispId id) const;
    com::OleVariant GetTypedValue(com::DispId id, com::VarType type) const;

    void PutIntegerValue(com::DispId id, int value);
    void PutStringValue(com::DispId id, const QString& value);
    void PutBoolValue(com::DispId id, bool value);
    void PutCurrencyValue(com::DispId id, Currency value);
    void PutDoubleValue(com::DispId id, double value);
    void PutDateValue(com::DispId id, TDateTime value);

    QObject* FOwner;
    std::string FClassId;
    std::shared_ptr<com::IDispatchObject> FObject;
    mutable std::shared_ptr<com::IDispatchObject> FIntf;
    mutable com::ObjectLock FOwnLock;
    com::ObjectLock* FLock = &FOwnLock;
};
