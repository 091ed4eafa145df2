#pragma once
// What every object of the driver's main class shares (the simulated
// driver and the test doubles): a bag holding each property of the type
// library with its declared type, and the dispatch entry points that check
// ids, access and types before a derived class sees a call.

#include "platform/com/Dispatch.h"
#include "platform/kelvo/KelvoTypeLib.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo {

class PropertyBag {
public:
    // Every property at the empty value of its type: 0, "", false, 0.0,
    // 0.00, day 0; the OleVariant property empty.
    PropertyBag();

    // Inside the driver: writes read-only properties too, but still only
    // with the property's type (raises EOleException otherwise).
    void Set(com::DispId id, com::OleVariant value);
    // A model's defaults: {prop::BaudRate, 6}, {prop::IPAddress, "..."}, ...
    void Set(std::initializer_list<std::pair<com::DispId, com::OleVariant>> values);
    const com::OleVariant& Value(com::DispId id) const;

    int Int(com::DispId id) const { return Value(id).AsInt(); }
    bool Bool(com::DispId id) const { return Value(id).AsBool(); }
    const std::string& Str(com::DispId id) const { return Value(id).AsString(); }

    // The checks of a caller's write: a known property, not read-only, a
    // value of its type. An error status names the property.
    static com::Status CheckPut(const MemberInfo* member, com::DispId id, const com::OleVariant& value);

private:
    std::vector<com::OleVariant> FValues;
};

class DriverObject : public com::IDispatchObject {
public:
    com::Status GetProperty(com::DispId id, com::OleVariant& value) override;
    com::Status PutProperty(com::DispId id, const com::OleVariant& value) override;
    com::Status Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;

    PropertyBag& Props() { return FProps; }
    const PropertyBag& Props() const { return FProps; }

protected:
    // Hooks for a checked call; each may answer an error status instead.
    virtual com::Status OnGet(const MemberInfo& member, com::OleVariant& value);
    virtual com::Status OnPut(const MemberInfo& member, const com::OleVariant& value);
    virtual com::Status OnCall(const MemberInfo& member, int& code) = 0;

    // Sets ResultCode and ResultCodeDescription after a call.
    void SetResult(int code);

private:
    std::recursive_mutex FLock;
    PropertyBag FProps;
};

} // namespace kelvo
