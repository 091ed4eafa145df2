/*
 * Receives the host's calls, turns host variants into plain values, passes them to the driver and
 * writes the results back into the host's variants. Register ties each method name to a Handler
 * instantiation that leads to a member function of the object. Apart from GetInterfaceRevision and
 * the two localization methods, the handlers work inside Road, which checks the parameter count
 * and turns exceptions into a false answer. The driver's own verdict goes into the return value,
 * while false from a handler means that the call itself broke off. The driver's format version is
 * state shared between calls.
 */
#include "addin1c/Extention30.h"

#include "addin1c/BuildVariant.h"
#include "addin1c/HostParams.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

using onec::V8Variant;

namespace {

// Gives a member function the plain function shape that AddFunc takes. The static_cast checks
// nothing at run time; it relies on self being an object made by Create, the factory registered
// together with these handlers.
template <bool (TExtention30::*Method)(V8Variant*, V8Variant*, long, onec::HostConnection*)>
bool Handler(TV8UserObject& self, V8Variant* retValue, V8Variant* params, long count,
             onec::HostConnection* v8)
{
    return (static_cast<TExtention30&>(self).*Method)(retValue, params, count, v8);
}

std::string CountLine(const char* name)
{
    return std::string(name) + " ParamCount = ";
}

// In-parameters by their place; the handler has checked the count.
std::string InText(const V8Variant* params, int i, const char* name)
{
    return hostparams::Text(params[i], name);
}

} // namespace

TExtention30::TExtention30() = default;

TExtention30::~TExtention30() = default;

// The new object leaves as a bare pointer, and nothing here keeps or deletes it, so its lifetime
// is in the caller's hands.
TV8UserObject* TExtention30::Create()
{
    return new TExtention30;
}

TClassReg& TExtention30::Register()
{
    TClassReg& reg = RegisterClass(&TExtention30::Create, BuildVariant::ComponentName, BuildVariant::ComponentName);
// Each table entry becomes one AddFunc call. Putting u"" before the Russian literal joins the two
// into one UTF-16 literal, and u## does the same for the stringized English name. A method added
// to the table therefore needs a member function of exactly that name, or this does not build.
#define KELVO1C_HOST(name, russian, count) \
    reg.AddFunc(u## #name, u"" russian, &Handler<&TExtention30::name>, count);
#include "platform/kelvo/Kelvo1CMembers.def"
    return reg;
}

// Handlers pass their work as a lambda that captures by reference; it runs before Road returns, so
// those references stay good. Whatever the lambda wrote before an exception stays written: the
// return value may already be set when the handler answers false.
template <class F>
bool TExtention30::Road(const std::string& countLine, long required, long count, F&& work)
{
    try {
        FLogger.Debug(countLine + std::to_string(count));
        // Only too few parameters are refused; extra ones are accepted and left alone. This check
        // must come before the work, which indexes params without looking at the count. With 2
        // given and 3 required the log gets "Incorrect Params count: 2; Must be: 3".
        if (count < required)
            throw Exception("Incorrect Params count: " + std::to_string(count) + "; Must be: " +
                            std::to_string(required));
        work();
        return true;
    } catch (const std::exception& e) {
        // Conversion errors from hostparams, a driver that cannot be created and failed out-texts
        // all end here, so the host sees false and the reason is only in the log.
        FLogger.Error(e.what());
        return false;
    }
}

// Throws when the text cannot be stored, so it belongs inside the work given to Road, which turns
// the exception into a false answer.
void TExtention30::SetOutText(V8Variant* v, const std::string& text)
{
    if (!V8SetWString(v, rtl::Utf8ToUtf16(text)))
        throw Exception("Нет памяти для выходного параметра");
}

void TExtention30::SetReturnBool(V8Variant* v, bool value)
{
    V8SetBool(v, value);
}

// ---- Methods with a road of their own ---------------------------------------------

bool TExtention30::GetInterfaceRevision(V8Variant* retValue, V8Variant*, long count, onec::HostConnection*)
{
    // The format version has to be set before the revision is asked for. A failure here does not
    // end the call: FDriver.GetInterfaceRevision below tries the driver again and falls back to
    // 4004 by itself.
    try {
        FDriver.Set_vx_FormatVersion(BuildVariant::FormatVersionGetInterfaceRevision);
    } catch (const std::exception& e) {
        // Without a driver nothing is written; the revision says so.
        if (FDriver.DriverCreated())
            FLogger.Error(e.what());
    }
    FLogger.Debug(CountLine("GetInterfaceRevision") + std::to_string(count));
    // The return value is the revision number, not a success flag, so a missing driver shows up
    // only as the fallback number.
    V8SetInt(retValue, FDriver.GetInterfaceRevision());
    return true;
}

bool TExtention30::GetDescription(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // A failure to set the version is not fatal, since the description can be built without a
    // driver. When there is one, DescriptionDocument sets its own version next, so in a revision 4
    // build the 40 set here gives way to 34.
    try {
        FDriver.Set_vx_FormatVersion(BuildVariant::FormatVersionGetDescription);
    } catch (const std::exception& e) {
        if (FDriver.DriverCreated())
            FLogger.Error(e.what());
    }
    return Road(CountLine("GetDescription"), 1, count, [&] {
        std::string description;
        // This is true even when no driver is installed; the host has to read MainDriverInstalled
        // in the document to find that out.
        bool r = FDriver.GetDescription(description);
        SetReturnBool(retValue, r);
        SetOutText(&params[0], description);
        // The text is read back from the host's variant, so the log shows what was really stored
        // there after the conversion to UTF-16.
        FLogger.Debug("GetDescription " + rtl::Utf16ToUtf8(V8AsWideString(&params[0])));
    });
}

bool TExtention30::GetLastError(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("GetLastError"), 1, count, [&] {
        std::string text;
        // Here the return value carries the driver's error code as an integer, unlike the handlers
        // that return a flag, and the message goes to the first parameter.
        int code = FDriver.GetLastError(text);
        V8SetInt(retValue, code);
        SetOutText(&params[0], text);
    });
}

// Answers that the call took place without touching the driver, the parameters or the return
// value. SetLocalization below does the same.
bool TExtention30::GetLocalizationPattern(V8Variant*, V8Variant*, long, onec::HostConnection*)
{
    return true;
}

bool TExtention30::SetLocalization(V8Variant*, V8Variant*, long, onec::HostConnection*)
{
    return true;
}

bool TExtention30::ProcessCheck(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // Unlike in the two handlers above, a version that cannot be set ends the call at once, before
    // the parameter count is logged or checked. The document is thus never sent under a version
    // left by an earlier call, such as the 41 or 40 of a revision 4 build.
    try {
        FDriver.Set_vx_FormatVersion(BuildVariant::FormatVersionProcessCheck);
    } catch (const std::exception& e) {
        FLogger.Error(e.what());
        return false;
    }
    return Road(CountLine("ProcessCheck"), 4, count, [&] {
        std::string out;
        // C++ does not fix the order in which these arguments are evaluated, so when two
        // parameters are bad, either may be the one named in the log. No driver call is made in
        // that case.
        bool r = FDriver.ProcessCheck(InText(params, 0, "DeviceID"), hostparams::Bool(params[1], "Electronically"),
                                      InText(params, 2, "CheckPackage"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[3], out);
    });
}

bool TExtention30::ProcessCorrectionCheck(V8Variant* retValue, V8Variant* params, long count,
                                          onec::HostConnection*)
{
    // Three parameters are enough here, against four for ProcessCheck, because the output is
    // optional. No format version is set, so the driver keeps the one it already has.
    return Road("ProcessCorrectionCheck v4.4.ParamCount = ", 3, count, [&] {
        std::string out;
        bool r = FDriver.ProcessCorrectionCheck(InText(params, 0, "DeviceID"),
                                                hostparams::Bool(params[1], "Electronically"),
                                                InText(params, 2, "CheckPackage"), out);
        SetReturnBool(retValue, r);
        // With three parameters there is no place for the document's outputs.
        if (count >= 4)
            SetOutText(&params[3], out);
    });
}

// ---- The common road -----------------------------------------------------------------

bool TExtention30::GetParameters(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("GetParameters"), 1, count, [&] {
        std::string table;
        bool r = FDriver.GetParameters(table);
        SetReturnBool(retValue, r);
        // The table is stored for the host whatever r is; a refusal by the driver does not skip
        // the outputs in this or the other handlers.
        SetOutText(&params[0], table);
        FLogger.Debug("GetParameters = " + table);
    });
}

bool TExtention30::SetParameter(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // Both parameters are read as text whatever their host type: an integer 5 becomes "5" and a
    // boolean becomes "true" or "false". Trace sees only the name, because the value travels in an
    // OleVariant.
    return Road(CountLine("SetParameter"), 2, count, [&] {
        // The value reaches the driver as a variant holding its text.
        SetReturnBool(retValue,
                      FDriver.SetParameter(InText(params, 0, "Name"), com::OleVariant(InText(params, 1, "Value"))));
    });
}

bool TExtention30::Open(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // The parameter is output only, so what the host passed in it is not read. The id stored there
    // is what the host gives back as DeviceID in later calls.
    return Road(CountLine("Open"), 1, count, [&] {
        std::string id;
        bool r = FDriver.Open(id);
        SetReturnBool(retValue, r);
        SetOutText(&params[0], id);
    });
}

bool TExtention30::Close(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // An empty or null DeviceID is not refused here: it reads as an empty text and goes to the
    // driver as such.
    return Road(CountLine("Close"), 1, count,
                [&] { SetReturnBool(retValue, FDriver.Close(InText(params, 0, "DeviceID"))); });
}

bool TExtention30::DeviceTest(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("DeviceTest"), 2, count, [&] {
        std::string description, demo;
        // Both texts are written even if the test fails, so the host can show the description of a
        // failed test.
        bool r = FDriver.DeviceTest(description, demo);
        SetReturnBool(retValue, r);
        SetOutText(&params[0], description);
        SetOutText(&params[1], demo);
    });
}

bool TExtention30::GetAdditionalActions(V8Variant* retValue, V8Variant* params, long count,
                                        onec::HostConnection*)
{
    return Road(CountLine("GetAdditionalActions"), 1, count, [&] {
        std::string table;
        bool r = FDriver.GetAdditionalActions(table);
        SetReturnBool(retValue, r);
        SetOutText(&params[0], table);
    });
}

bool TExtention30::DoAdditionalAction(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    // The action name is the only input and there is no output text, so the outcome is the return
    // value alone.
    return Road(CountLine("DoAdditionalAction"), 1, count,
                [&] { SetReturnBool(retValue, FDriver.DoAdditionalAction(InText(params, 0, "ActionName"))); });
}

bool TExtention30::EquipmentParameters(V8Variant* retValue, V8Variant* params, long count,
                                       onec::HostConnection*)
{
    return Road(CountLine("EquipmentParameters"), 2, count, [&] {
        std::string table;
        // The table goes to the second place, which is why two parameters are required although
        // only one is read.
        bool r = FDriver.EquipmentParameters(InText(params, 0, "EquipmentType"), table);
        SetReturnBool(retValue, r);
        SetOutText(&params[1], table);
    });
}

bool TExtention30::ConnectEquipment(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("ConnectEquipment"), 3, count, [&] {
        std::string id;
        // The output comes first in this call: params[0] only receives the id, and the inputs
        // start at index 1.
        bool r = FDriver.ConnectEquipment(id, InText(params, 1, "EquipmentType"),
                                          InText(params, 2, "ConnectionParameters"));
        SetReturnBool(retValue, r);
        SetOutText(&params[0], id);
    });
}

bool TExtention30::DisconnectEquipment(V8Variant* retValue, V8Variant* params, long count,
                                       onec::HostConnection*)
{
    return Road(CountLine("DisconnectEquipment"), 1, count,
                [&] { SetReturnBool(retValue, FDriver.DisconnectEquipment(InText(params, 0, "DeviceID"))); });
}

bool TExtention30::EquipmentTest(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("EquipmentTest"), 3, count, [&] {
        std::string description, demo;
        // The driver always gets a place for the demo text, even when the host gave none; it is
        // then dropped below.
        bool r = FDriver.EquipmentTest(InText(params, 0, "EquipmentType"), InText(params, 1, "ConnectionParameters"),
                                       description, demo);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], description);
        // With three parameters the demo flag has no place to go.
        if (count >= 4)
            SetOutText(&params[3], demo);
    });
}

bool TExtention30::EquipmentAutoSetup(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("EquipmentAutoSetup"), 5, count, [&] {
        std::string type, found;
        // Outputs and inputs alternate: places 0 and 2 only receive, while 1, 3 and 4 are read.
        // The flag and the timeout must hold a value, since Bool and Int refuse an empty variant
        // where Text gives an empty string.
        bool r = FDriver.EquipmentAutoSetup(type, InText(params, 1, "ConnectionParams1"), found,
                                            hostparams::Bool(params[3], "ShowAutoSetupWindow"),
                                            hostparams::Int(params[4], "Timeout"));
        SetReturnBool(retValue, r);
        SetOutText(&params[0], type);
        SetOutText(&params[2], found);
    });
}

bool TExtention30::SetApplicationInformation(V8Variant* retValue, V8Variant* params, long count,
                                             onec::HostConnection*)
{
    return Road(CountLine("SetApplicationInformation"), 1, count, [&] {
        SetReturnBool(retValue, FDriver.SetApplicationInformation(InText(params, 0, "ApplicationSettings")));
    });
}

bool TExtention30::GetDataKKT(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("GetDataKKT"), 2, count, [&] {
        std::string table;
        bool r = FDriver.GetDataKKT(InText(params, 0, "DeviceID"), table);
        SetReturnBool(retValue, r);
        SetOutText(&params[1], table);
    });
}

bool TExtention30::OperationFN(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("OperationFN"), 3, count, [&] {
        // OperationType must be a whole number in the 32-bit range; a text such as "2" is accepted
        // too, while 2.5 is refused before the driver is called.
        SetReturnBool(retValue, FDriver.OperationFN(InText(params, 0, "DeviceID"),
                                                    hostparams::Int(params[1], "OperationType"),
                                                    InText(params, 2, "ParametersFiscal")));
    });
}

bool TExtention30::OpenShift(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("OpenShift"), 3, count, [&] {
        std::string out;
        // The output text sits in the third place, so the count of 3 also protects the write to
        // params[2]. CloseShift has the same layout.
        bool r = FDriver.OpenShift(InText(params, 0, "DeviceID"), InText(params, 1, "InputParameters"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], out);
    });
}

bool TExtention30::CloseShift(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("CloseShift"), 3, count, [&] {
        std::string out;
        bool r = FDriver.CloseShift(InText(params, 0, "DeviceID"), InText(params, 1, "InputParameters"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], out);
    });
}

bool TExtention30::PrintTextDocument(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("PrintTextDocument"), 2, count, [&] {
        // Both texts are read into locals first, because they are needed twice: for the log and
        // for the driver. It also fixes the order, so a bad DeviceID is reported before a bad
        // DocumentPackage.
        const std::string id = InText(params, 0, "DeviceID");
        const std::string package = InText(params, 1, "DocumentPackage");
        // These two lines go to the global logger, not to FLogger, and hold the whole package, so
        // a long document makes a long log entry.
        GlobalLogger().Debug("DeviceID " + id);
        GlobalLogger().Debug("DocumentPackage " + package);
        SetReturnBool(retValue, FDriver.PrintTextDocument(id, package));
    });
}

bool TExtention30::CashInOutcome(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("CashInOutcome"), 3, count, [&] {
        // The amount may come as an integer, a fraction or a numeric text; an integer 100 is
        // passed as 100.0. The sign is not checked here, so a negative amount goes to the driver
        // as it is.
        SetReturnBool(retValue, FDriver.CashInOutcome(InText(params, 0, "DeviceID"),
                                                      InText(params, 1, "InputParameters"),
                                                      hostparams::Double(params[2], "Amount")));
    });
}

bool TExtention30::PrintXReport(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("PrintXReport"), 2, count, [&] {
        SetReturnBool(retValue,
                      FDriver.PrintXReport(InText(params, 0, "DeviceID"), InText(params, 1, "InputParameters")));
    });
}

bool TExtention30::PrintCheckCopy(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("PrintCheckCopy"), 2, count, [&] {
        // The check number travels as text, so a host number 15 arrives as "15", whether the host
        // holds it as an integer or as a fraction.
        SetReturnBool(retValue,
                      FDriver.PrintCheckCopy(InText(params, 0, "DeviceID"), InText(params, 1, "CheckNumber")));
    });
}

bool TExtention30::GetCurrentStatus(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("GetCurrentStatus"), 3, count, [&] {
        std::string out;
        // Trace logs the device id of this call but not InputParameters, so the log does not show
        // what was asked.
        bool r = FDriver.GetCurrentStatus(InText(params, 0, "DeviceID"), InText(params, 1, "InputParameters"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], out);
    });
}

bool TExtention30::ReportCurrentStatusOfSettlements(V8Variant* retValue, V8Variant* params, long count,
                                                    onec::HostConnection*)
{
    return Road(CountLine("ReportCurrentStatusOfSettlements"), 3, count, [&] {
        std::string out;
        bool r = FDriver.ReportCurrentStatusOfSettlements(InText(params, 0, "DeviceID"),
                                                          InText(params, 1, "InputParameters"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], out);
    });
}

bool TExtention30::OpenCashDrawer(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("OpenCashDrawer"), 1, count,
                [&] { SetReturnBool(retValue, FDriver.OpenCashDrawer(InText(params, 0, "DeviceID"))); });
}

bool TExtention30::GetLineLength(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("GetLineLength"), 2, count, [&] {
        // Starts at zero so that the host gets a defined number even if the driver leaves the
        // length alone.
        int length = 0;
        bool r = FDriver.GetLineLength(InText(params, 0, "DeviceID"), length);
        SetReturnBool(retValue, r);
        V8SetInt(&params[1], length);
    });
}

bool TExtention30::OpenSessionRegistrationKM(V8Variant* retValue, V8Variant* params, long count,
                                             onec::HostConnection*)
{
    return Road(CountLine("OpenSessionRegistrationKM"), 1, count, [&] {
        // Trace has no case for the KM methods, so the count line written by Road is the debug
        // line this class and TDriver30 leave for them.
        SetReturnBool(retValue, FDriver.OpenSessionRegistrationKM(InText(params, 0, "DeviceID")));
    });
}

bool TExtention30::CloseSessionRegistrationKM(V8Variant* retValue, V8Variant* params, long count,
                                              onec::HostConnection*)
{
    return Road(CountLine("CloseSessionRegistrationKM"), 1, count, [&] {
        SetReturnBool(retValue, FDriver.CloseSessionRegistrationKM(InText(params, 0, "DeviceID")));
    });
}

bool TExtention30::RequestKM(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("RequestKM"), 3, count, [&] {
        std::string out;
        // The second parameter has the same name as the method; in an error message "RequestKM"
        // means that parameter.
        bool r = FDriver.RequestKM(InText(params, 0, "DeviceID"), InText(params, 1, "RequestKM"), out);
        SetReturnBool(retValue, r);
        SetOutText(&params[2], out);
    });
}

bool TExtention30::GetProcessingKMResult(V8Variant* retValue, V8Variant* params, long count,
                                         onec::HostConnection*)
{
    return Road(CountLine("GetProcessingKMResult"), 3, count, [&] {
        std::string out;
        // The status is separate from r: r becomes the return value, while the status goes to the
        // third parameter as an integer, starting from 0.
        int status = 0;
        bool r = FDriver.GetProcessingKMResult(InText(params, 0, "DeviceID"), out, status);
        SetReturnBool(retValue, r);
        SetOutText(&params[1], out);
        V8SetInt(&params[2], status);
    });
}

bool TExtention30::ConfirmKM(V8Variant* retValue, V8Variant* params, long count, onec::HostConnection*)
{
    return Road(CountLine("ConfirmKM"), 3, count, [&] {
        // All three inputs are converted before the driver is called, so a ConfirmationType that
        // is not a whole number confirms nothing.
        SetReturnBool(retValue, FDriver.ConfirmKM(InText(params, 0, "DeviceID"), InText(params, 1, "RequestGUID"),
                                                  hostparams::Int(params[2], "ConfirmationType")));
    });
}
