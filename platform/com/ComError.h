#pragma once
// Status codes of the object model and the error it raises.

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <exception>
#include <string>

namespace com {

using HResult = int32_t;

inline constexpr HResult S_OK = 0;
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_ACCESSDENIED = static_cast<HResult>(0x80070005u);
inline constexpr HResult DISP_E_MEMBERNOTFOUND = static_cast<HResult>(0x80020003u);
inline constexpr HResult DISP_E_TYPEMISMATCH = static_cast<HResult>(0x80020005u);
inline constexpr HResult DISP_E_BADPARAMCOUNT = static_cast<HResult>(0x8002000Eu);
inline constexpr HResult REGDB_E_CLASSNOTREG = static_cast<HResult>(0x80040154u);

inline constexpr bool Failed(HResult hr) { return hr < 0; }

// What a call on an object answers: S_OK, or an error code with the
// object's own error text.
struct Status {
    HResult Code = S_OK;
    std::string Description;

    bool Failed() const { return com::Failed(Code); }
    static Status Ok() { return {}; }
    static Status Error(HResult code, std::string text) { return {code, std::move(text)}; }
};

} // namespace com

// A failed call or creation of an object; the message is the object's error
// text (or the system's text for the code when the object gave none).
class EOleException : public Exception {
public:
    EOleException(std::string message, com::HResult code = com::E_FAIL)
        : Exception(std::move(message)), FErrorCode(code) {}
    com::HResult ErrorCode() const { return FErrorCode; }

private:
    com::HResult FErrorCode;
};

namespace com {

// The system's text of a status code, as shown when an object gives none.
std::string StatusText(HResult code);

// Raises EOleException for a failed status.
[[noreturn]] void Raise(const Status& status);

// Raises EOleException for a failed status; returns for a good one.
inline void Check(const Status& status)
{
    if (status.Failed())
        Raise(status);
}

// Runs an object's own code for a dispatch call: whatever it raises comes
// back as the error status with its text, so nothing unwinds into a caller.
template <class F>
Status Guarded(F&& call)
{
    try {
        return call();
    } catch (const EOleException& e) {
        return Status::Error(e.ErrorCode(), e.Message());
    } catch (const std::exception& e) {
        return Status::Error(E_FAIL, e.what());
    }
}

} // namespace com
