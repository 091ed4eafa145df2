#pragma once
// TDriver30: between the component's handlers and the driver's 1C
// interface class. It creates the driver object on first use, passes every
// call on, writes some of them to the log and builds the add-in's own
// description document. Texts are UTF-8.

#include "addin1c/KelvoLib_TLB.h"
#include "foundation/untLogger.h"

#include <cstdint>
#include <memory>
#include <string>

class TDriver30 {
public:
    TDriver30();
    ~TDriver30();
    TDriver30(const TDriver30&) = delete;
    TDriver30& operator=(const TDriver30&) = delete;

    // The driver object, created on first use. A creation that fails raises
    // "Объект драйвера не установлен" (the cause goes to the log) and
    // stores nothing: the next call tries again.
    TKelvo1C30& GetDriver();
    bool DriverCreated() const { return FDriver != nullptr; }

    // One operation per member of the driver's 1C interface, from its
    // member table: each gets the driver object, empties its out-values
    // and passes the call on (some write a line to the log first), but
    // GetInterfaceRevision (4004 when the object cannot be had or the call
    // fails) and GetDescription (the add-in's own document; answers true).
    // The property is Get_/Set_vx_FormatVersion.
#define KELVO1C_IN(type, name) (In, type, name)
#define KELVO1C_OUT(type, name) (Out, type, name)
#define KELVO1C_METHOD(name, id, result, ...) KELVO1C_DECLARE(name, result, __VA_ARGS__);
#define KELVO1C_PROPERTY(name, type, access, id) \
    kelvo1c::Result##type Get_##name();           \
    void Set_##name(kelvo1c::In##type value);
#include "platform/kelvo/Kelvo1CMembers.def"
#undef KELVO1C_IN
#undef KELVO1C_OUT

    // Read from a main-class object that lives only for the call.
    std::string GetDriverVersion();
    void GetLogSettings(std::string& LogPath, bool& LogIsEnabled);

private:
    // The plain road of a member: the log line, then the call.
    template <com::DispId Id, class R, class... P, class... A>
    R Forward(R (TKelvo1C30::*method)(P...), A&&... args);
    template <class... A>
    void Trace(com::DispId id, const A&... args);
    int Revision();
    bool DescriptionDocument(std::string& DriverDescription);

    std::unique_ptr<TKelvo1C30> FDriver;
    TLogger FLogger{"TDriver30"};
};

// The message of a driver object that cannot be created.
inline constexpr const char* DriverNotInstalledText = "Объект драйвера не установлен";
// The configuration value that holds the description's download address.
inline constexpr const char* DownloadURLConfigName = "DownloadURL";
