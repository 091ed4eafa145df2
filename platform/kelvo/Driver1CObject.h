#pragma once
// What every object of the driver's 1C interface class shares (the
// simulated class and the test doubles): the dispatch entry points, which
// check ids, parameter counts and types before a derived class sees a call,
// and the format version property.

#include "platform/com/Dispatch.h"
#include "platform/kelvo/Kelvo1CTypeLib.h"

#include <mutex>
#include <vector>

namespace kelvo {

class Driver1CObject : public com::IDispatchObject {
public:
    com::Status GetProperty(com::DispId id, com::OleVariant& value) override;
    com::Status PutProperty(com::DispId id, const com::OleVariant& value) override;
    // A call without by-reference arguments: the outs are dropped.
    com::Status Invoke(com::DispId id, const std::vector<com::OleVariant>& args,
                       com::OleVariant& result) override;
    com::Status InvokeByRef(com::DispId id, std::vector<com::OleVariant>& args,
                            com::OleVariant& result) override;

    int FormatVersion() const;

protected:
    // A checked call: args has the method's count and types. The hook sets
    // the outs in args and the result (of the method's type); on a failed
    // status the caller's args are put back as they were.
    virtual com::Status OnCall(const onec1c::MemberInfo& method, std::vector<com::OleVariant>& args,
                               com::OleVariant& result) = 0;
    // Property hooks; the default keeps the value.
    virtual com::Status OnGet(const onec1c::MemberInfo& property, com::OleVariant& value);
    virtual com::Status OnPut(const onec1c::MemberInfo& property, const com::OleVariant& value);

    // The format version until a caller sets one.
    static constexpr int DefaultFormatVersion = 30;

private:
    mutable std::recursive_mutex FLock;
    int FFormatVersion = DefaultFormatVersion;
};

// The value of parameter `name` of a checked call (the method's table
// gives its place).
const com::OleVariant& Arg(const onec1c::MemberInfo& method, const std::vector<com::OleVariant>& args,
                           std::string_view name);
com::OleVariant& ArgRef(const onec1c::MemberInfo& method, std::vector<com::OleVariant>& args,
                        std::string_view name);

} // namespace kelvo
