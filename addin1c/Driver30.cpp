/*
 * Turns the members of the driver's 1C interface into calls on one driver object that is created
 * when first needed and then kept. The member table expands into definitions that call Forward,
 * which picks at compile time between two answers built here and the usual route: Trace, then
 * GetDriver, then the member itself. Errors on the usual route are not caught, so they reach the
 * caller. The description document depends on whether that same object can be had, while the
 * driver version and log settings come from short-lived TKelvo objects.
 */
#include "addin1c/Driver30.h"

#include "addin1c/BuildVariant.h"
#include "addin1c/TornikLib_TLB.h"
#include "foundation/VersionInfo.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/kelvo/Kelvo1CTypeLib.h"
#include "platform/rtl/XmlWriter.h"

#include <utility>
#include <vector>

TDriver30::TDriver30() = default;

TDriver30::~TDriver30() = default;

TKelvo1C30& TDriver30::GetDriver()
{
    if (!FDriver) {
        try {
            FDriver = std::make_unique<TKelvo1C30>();
        } catch (const std::exception& e) {
            // The caller hears the usual text; the log keeps why, e.g. a
            // class server that would not load.
            FLogger.Error(e.what());
            throw Exception(DriverNotInstalledText);
        }
    }
    // The reference stays good for the life of this TDriver30, because FDriver is never reset or
    // replaced once it is set.
    return *FDriver;
}

namespace {

namespace m = kelvo::onec1c::method;

// An exact std::string match wins over the template below, which drops every other type. Indexes
// into texts therefore count texts only: for ProcessCheck with a device id, a flag and a package,
// at(1) is the package and not the flag.
void CollectText(std::vector<std::string>& texts, const std::string& value)
{
    texts.push_back(value);
}

template <class T>
void CollectText(std::vector<std::string>&, const T&)
{
}

} // namespace

template <class... A>
void TDriver30::Trace(com::DispId id, const A&... args)
{
    std::vector<std::string> texts;
    (CollectText(texts, args), ...);
    const std::string name = kelvo::onec1c::MemberName(id);
    switch (id) {
    case m::Open:
        FLogger.Debug(name);
        break;
    case m::Close:
    case m::SetParameter:
        // Values are not written: the name says enough.
        FLogger.Debug(name + ": " + texts.at(0));
        break;
    // A member listed here must have a text argument, because at(0) throws on an empty list and
    // the call would then never reach the driver.
    case m::DoAdditionalAction:
    case m::GetDataKKT:
    case m::OperationFN:
    case m::OpenShift:
    case m::CloseShift:
    case m::ProcessCheck:
    case m::ProcessCorrectionCheck:
    case m::PrintTextDocument:
    case m::CashInOutcome:
    case m::PrintXReport:
    case m::GetCurrentStatus:
    case m::ReportCurrentStatusOfSettlements:
    case m::OpenCashDrawer:
    case m::GetLineLength:
        FLogger.Debug(name + " " + texts.at(0));
        break;
    case m::PrintCheckCopy:
        FLogger.Debug(name + " " + texts.at(0) + ", " + texts.at(1));
        break;
    default:
        break;
    }
}

template <com::DispId Id, class R, class... P, class... A>
R TDriver30::Forward(R (TKelvo1C30::*method)(P...), A&&... args)
{
    // The branches not taken are discarded for each Id, so DescriptionDocument(args...) has to
    // compile only for the arguments of GetDescription.
    if constexpr (Id == m::GetInterfaceRevision) {
        return Revision();
    } else if constexpr (Id == m::GetDescription) {
        return DescriptionDocument(args...);
    } else {
        // The line is written before GetDriver, so the log names the call even when the driver
        // cannot be created. The arguments go in as lvalues here and are forwarded only
        // afterwards, so Trace never sees a moved-from text.
        Trace(Id, args...);
        return (GetDriver().*method)(std::forward<A>(args)...);
    }
}

#define KELVO1C_IN(type, name) (In, type, name)
#define KELVO1C_OUT(type, name) (Out, type, name)
#define KELVO1C_METHOD(name, id, result, ...)                                                      \
    KELVO1C_DECLARE(TDriver30::name, result, __VA_ARGS__)                                          \
    {                                                                                              \
        return Forward<id>(&TKelvo1C30::name __VA_OPT__(, ) KELVO1C_EACH(KELVO1C_ARG, __VA_ARGS__)); \
    }
// Property access goes round Forward and leaves no log line. It still needs the driver object, so
// both Get_ and Set_ throw when it cannot be created.
#define KELVO1C_PROPERTY(name, type, access, id)                                                   \
    kelvo1c::Result##type TDriver30::Get_##name() { return GetDriver().name(); }                    \
    void TDriver30::Set_##name(kelvo1c::In##type value) { GetDriver().set##name(value); }
#include "platform/kelvo/Kelvo1CMembers.def"
#undef KELVO1C_IN
#undef KELVO1C_OUT

int TDriver30::Revision()
{
    try {
        return GetDriver().GetInterfaceRevision();
    } catch (const std::exception&) {
        return BuildVariant::FallbackInterfaceRevision;
    }
}

std::string TDriver30::GetDriverVersion()
{
    TKelvo driver;
    return driver.DriverVersion();
}

void TDriver30::GetLogSettings(std::string& LogPath, bool& LogIsEnabled)
{
    TKelvo driver;
    LogPath = driver.ComLogFile();
    LogIsEnabled = driver.LogOn();
}

bool TDriver30::DescriptionDocument(std::string& DriverDescription)
{
    bool installed = false;
    try {
        // Only the attempt matters: a failure ends up as MainDriverInstalled false, and the
        // document is still built.
        GetDriver();
        installed = true;
    } catch (const std::exception&) {
    }
    if (installed)
        Set_vx_FormatVersion(BuildVariant::FormatVersionDescriptionInstalled);

    // Without a driver there is no log of its to name.
    std::string logPath;
    bool logOn = false;
    if (installed)
        GetLogSettings(logPath, logOn);

    // The conditional operator evaluates one side only, so no TKelvo is created for DriverVersion
    // when the driver is missing.
    rtl::XmlElement root("DriverDescription");
    root.Attr("Name", BuildVariant::DescriptionText)
        .Attr("Description", BuildVariant::DescriptionText)
        .Attr("EquipmentType", "KKT")
        .Attr("IntegrationComponent", true)
        .Attr("MainDriverInstalled", installed)
        .Attr("DriverVersion", installed ? GetDriverVersion() : std::string("1.0"))
        .Attr("IntegrationComponentVersion", GetModuleVersion())
        .Attr("DownloadURL", rtl::ConfigValueDef(DownloadURLConfigName, ""))
        .Attr("LogPath", logPath)
        .Attr("LogIsEnabled", logOn);
    DriverDescription = rtl::XmlDocumentText(root);
    return true;
}
