#pragma once
// The dispatch-style object interface: properties read and written by
// dispatch id, methods invoked by id. Every call answers a Status; on a
// failed status the out value is left as it was.

#include "platform/com/ComError.h"
#include "platform/com/ObjectLock.h"
#include "platform/com/OleVariant.h"

#include <cstdint>
#include <vector>

namespace com {

using DispId = int32_t;

class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;

    virtual Status GetProperty(DispId id, OleVariant& value) = 0;
    virtual Status PutProperty(DispId id, const OleVariant& value) = 0;
    virtual Status Invoke(DispId id, const std::vector<OleVariant>& args, OleVariant& result) = 0;

    // A method with out (by-reference) arguments: args holds the in values
    // and the callers' initial out values; on a good status the object has
    // written its outs into their places. An object whose methods take no
    // out arguments needs nothing more than Invoke.
    virtual Status InvokeByRef(DispId id, std::vector<OleVariant>& args, OleVariant& result)
    {
        return Invoke(id, args, result);
    }

    // The lock that serialises the object's calls, when it has one a caller
    // may hold: a binding that takes it for a call or a sequence of calls
    // makes the object's own taking of it a mere compare.
    virtual ObjectLock* CallLock() { return nullptr; }
};

} // namespace com
