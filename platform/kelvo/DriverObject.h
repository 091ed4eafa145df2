#pragma once
// What every object of the driver's main class shares (the simulated
// driver and the test doubles): a bag holding each property of the type
// library with its declared type, and the dispatch entry points that check
// ids, access and types before a derived class sees a call.

#include "platform/com/Dispatch.h"
#include "platform/com/ObjectLock.h"
#include "platform/kelvo/KelvoTypeLib.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo {

// A text property's value made only when it is read: a call pays for the
// texts nobody asks for with a few integers.
struct DeferredText {
    using Maker = void (*)(const DeferredText& text, std::string& out);
    Maker Make = nullptr;
    int32_t Args[3] {};
};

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
    // A deferred text is made here, on its first read.
    const com::OleVariant& Value(com::DispId id) const;

    int Int(com::DispId id) const { return Value(id).AsInt(); }
    bool Bool(com::DispId id) const { return Value(id).AsBool(); }
    const std::string& Str(com::DispId id) const { return Value(id).AsString(); }

    // The text property holds the text made from `text` from its next read
    // on, until it is set again.
    void Defer(com::DispId id, DeferredText::Maker make, int32_t a = 0, int32_t b = 0, int32_t c = 0);

    // The driver's own outputs, by an id known when compiling: the position
    // and the type are checked by the compiler, not on every call.
    template <com::DispId Id>
    void SetOwn(int32_t value)
    {
        static_assert(OwnType<Id>() == com::VarType::Int);
        Own<Id>().Assign(value);
    }
    template <com::DispId Id>
    void SetOwn(bool value)
    {
        static_assert(OwnType<Id>() == com::VarType::Bool);
        Own<Id>().Assign(value);
    }
    template <com::DispId Id>
    void DeferOwn(DeferredText::Maker make, int32_t a = 0, int32_t b = 0, int32_t c = 0)
    {
        static_assert(OwnType<Id>() == com::VarType::String);
        DeferAt(static_cast<size_t>(PropertyIndex(Id)), make, a, b, c);
    }

    // The checks of a caller's write: a known property, not read-only, a
    // value of its type. An error status names the property.
    static com::Status CheckPut(const MemberInfo* member, com::DispId id, const com::OleVariant& value)
    {
        if (member && member->IsProperty() && !member->ReadOnly() && TypeFits(member->Type, value))
            return {};
        return PutError(member, id, value);
    }
    // A write that passed CheckPut.
    void Store(const MemberInfo& member, const com::OleVariant& value);

    static bool TypeFits(PropType type, const com::OleVariant& value)
    {
        return type == PropType::OleVariant || value.Type() == VarTypeOf(type);
    }

private:
    template <com::DispId Id>
    static constexpr com::VarType OwnType()
    {
        static_assert(PropertyIndex(Id) >= 0, "not a property");
        return VarTypeOf(MemberById(Id)->Type);
    }
    template <com::DispId Id>
    com::OleVariant& Own()
    {
        constexpr auto pos = static_cast<size_t>(PropertyIndex(Id));
        FPending[pos].Make = nullptr;
        return FValues[pos];
    }
    void DeferAt(size_t pos, DeferredText::Maker make, int32_t a, int32_t b, int32_t c);

    static com::Status PutError(const MemberInfo* member, com::DispId id, const com::OleVariant& value);
    [[noreturn]] static void Unknown(com::DispId id);

    size_t PositionOf(com::DispId id) const
    {
        const int pos = PropertyIndex(id);
        if (pos < 0)
            Unknown(id);
        return static_cast<size_t>(pos);
    }
    void MakeDeferred(size_t pos) const;

    mutable std::vector<com::OleVariant> FValues;
    // By position: the text waiting for its first read, if Make is set.
    mutable std::vector<DeferredText> FPending;
};

class DriverObject : public com::IDispatchObject {
public:
    com::Status GetProperty(com::DispId id, com::OleVariant& value) override;
    com::Status PutProperty(com::DispId id, const com::OleVariant& value) override;
    com::Status Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;
    com::ObjectLock* CallLock() override { return &FLock; }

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
    com::ObjectLock FLock;
    PropertyBag FProps;
};

} // namespace kelvo
