#pragma once
// A value that may be absent: every field of the payment service's answers.

#include "platform/rtl/Exception.h"

#include <utility>

class EOptionalEmpty : public Exception {
public:
    EOptionalEmpty() : Exception("Optional value is Empty") {}
};

template <typename T>
struct TOptional {
    T FValue {};
    bool HasValue = false;

    void SetValue(T AValue)
    {
        FValue = std::move(AValue);
        HasValue = true;
    }
    // The stored value stays; only the flag goes.
    void SetEmpty() { HasValue = false; }
    const T& GetValue() const
    {
        if (!HasValue)
            throw EOptionalEmpty();
        return FValue;
    }
};
