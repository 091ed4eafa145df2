#include "addin1c/KelvoLib_TLB.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/Kelvo1CTypeLib.h"

namespace {

namespace m = kelvo::onec1c::method;
using com::OleVariant;
using Args = std::vector<OleVariant>;

OleVariant Text(const std::string& s) { return OleVariant(s); }
// An out text, emptied before the call.
OleVariant OutText() { return OleVariant(std::string()); }

[[noreturn]] void WrongType(com::DispId id, const char* what, const OleVariant& value, com::VarType wanted)
{
    throw EOleException("Метод " + kelvo::onec1c::MemberName(id) + " вернул " + what + " типа " +
                            com::VarTypeName(value.Type()) + " вместо " + com::VarTypeName(wanted),
                        com::DISP_E_TYPEMISMATCH);
}

std::string TakeText(com::DispId id, OleVariant& value)
{
    if (value.Type() != com::VarType::String)
        WrongType(id, "параметр", value, com::VarType::String);
    return value.AsString();
}

int TakeInt(com::DispId id, const OleVariant& value)
{
    if (value.Type() != com::VarType::Int)
        WrongType(id, "параметр", value, com::VarType::Int);
    return value.AsInt();
}

} // namespace

TKelvo1C30::TKelvo1C30()
{
    InitControlData();
    kelvo::RegisterDriverClasses();
    FObject = com::CreateComObject(FClassId);
}

TKelvo1C30::~TKelvo1C30() = default;

void TKelvo1C30::InitControlData()
{
    FClassId = kelvo::Driver1CClassId();
}

void TKelvo1C30::CreateControl()
{
    if (!FIntf)
        FIntf = FObject;
}

std::shared_ptr<com::IDispatchObject> TKelvo1C30::GetControlInterface()
{
    CreateControl();
    return FIntf;
}

OleVariant TKelvo1C30::Call(com::DispId id, Args& args)
{
    CreateControl();
    OleVariant result;
    com::Check(FIntf->InvokeByRef(id, args, result));
    return result;
}

bool TKelvo1C30::CallBool(com::DispId id, Args& args)
{
    OleVariant result = Call(id, args);
    if (result.Type() != com::VarType::Bool)
        WrongType(id, "результат", result, com::VarType::Bool);
    return result.AsBool();
}

int TKelvo1C30::CallInt(com::DispId id, Args& args)
{
    OleVariant result = Call(id, args);
    if (result.Type() != com::VarType::Int)
        WrongType(id, "результат", result, com::VarType::Int);
    return result.AsInt();
}

int TKelvo1C30::GetInterfaceRevision()
{
    Args a;
    return CallInt(m::GetInterfaceRevision, a);
}

bool TKelvo1C30::GetDescription(std::string& DriverDescription)
{
    DriverDescription.clear();
    Args a{OutText()};
    bool r = CallBool(m::GetDescription, a);
    DriverDescription = TakeText(m::GetDescription, a[0]);
    return r;
}

int TKelvo1C30::GetLastError(std::string& ErrorDescription)
{
    ErrorDescription.clear();
    Args a{OutText()};
    int r = CallInt(m::GetLastError, a);
    ErrorDescription = TakeText(m::GetLastError, a[0]);
    return r;
}

bool TKelvo1C30::GetParameters(std::string& TableParameters)
{
    TableParameters.clear();
    Args a{OutText()};
    bool r = CallBool(m::GetParameters, a);
    TableParameters = TakeText(m::GetParameters, a[0]);
    return r;
}

bool TKelvo1C30::SetParameter(const std::string& Name, const OleVariant& Value)
{
    Args a{Text(Name), Value};
    return CallBool(m::SetParameter, a);
}

bool TKelvo1C30::Open(std::string& DeviceID)
{
    DeviceID.clear();
    Args a{OutText()};
    bool r = CallBool(m::Open, a);
    DeviceID = TakeText(m::Open, a[0]);
    return r;
}

bool TKelvo1C30::Close(const std::string& DeviceID)
{
    Args a{Text(DeviceID)};
    return CallBool(m::Close, a);
}

bool TKelvo1C30::DeviceTest(std::string& Description, std::string& DemoModeIsActivated)
{
    Description.clear();
    DemoModeIsActivated.clear();
    Args a{OutText(), OutText()};
    bool r = CallBool(m::DeviceTest, a);
    Description = TakeText(m::DeviceTest, a[0]);
    DemoModeIsActivated = TakeText(m::DeviceTest, a[1]);
    return r;
}

bool TKelvo1C30::EquipmentParameters(const std::string& EquipmentType, std::string& TableParameters)
{
    TableParameters.clear();
    Args a{Text(EquipmentType), OutText()};
    bool r = CallBool(m::EquipmentParameters, a);
    TableParameters = TakeText(m::EquipmentParameters, a[1]);
    return r;
}

bool TKelvo1C30::ConnectEquipment(std::string& DeviceID, const std::string& EquipmentType,
                                  const std::string& ConnectionParameters)
{
    DeviceID.clear();
    Args a{OutText(), Text(EquipmentType), Text(ConnectionParameters)};
    bool r = CallBool(m::ConnectEquipment, a);
    DeviceID = TakeText(m::ConnectEquipment, a[0]);
    return r;
}

bool TKelvo1C30::DisconnectEquipment(const std::string& DeviceID)
{
    Args a{Text(DeviceID)};
    return CallBool(m::DisconnectEquipment, a);
}

bool TKelvo1C30::EquipmentTest(const std::string& EquipmentType, const std::string& ConnectionParameters,
                               std::string& Description, std::string& DemoModeIsActivated)
{
    Description.clear();
    DemoModeIsActivated.clear();
    Args a{Text(EquipmentType), Text(ConnectionParameters), OutText(), OutText()};
    bool r = CallBool(m::EquipmentTest, a);
    Description = TakeText(m::EquipmentTest, a[2]);
    DemoModeIsActivated = TakeText(m::EquipmentTest, a[3]);
    return r;
}

bool TKelvo1C30::EquipmentAutoSetup(std::string& EquipmentType, const std::string& ConnectionParams1,
                                    std::string& ConnectionParams2, bool ShowAutoSetupWindow, int64_t Timeout)
{
    EquipmentType.clear();
    ConnectionParams2.clear();
    Args a{OutText(), Text(ConnectionParams1), OutText(), OleVariant(ShowAutoSetupWindow), OleVariant(Timeout)};
    bool r = CallBool(m::EquipmentAutoSetup, a);
    EquipmentType = TakeText(m::EquipmentAutoSetup, a[0]);
    ConnectionParams2 = TakeText(m::EquipmentAutoSetup, a[2]);
    return r;
}

bool TKelvo1C30::SetApplicationInformation(const std::string& ApplicationSettings)
{
    Args a{Text(ApplicationSettings)};
    return CallBool(m::SetApplicationInformation, a);
}

bool TKelvo1C30::GetAdditionalActions(std::string& TableActions)
{
    TableActions.clear();
    Args a{OutText()};
    bool r = CallBool(m::GetAdditionalActions, a);
    TableActions = TakeText(m::GetAdditionalActions, a[0]);
    return r;
}

bool TKelvo1C30::DoAdditionalAction(const std::string& ActionName)
{
    Args a{Text(ActionName)};
    return CallBool(m::DoAdditionalAction, a);
}

bool TKelvo1C30::GetDataKKT(const std::string& DeviceID, std::string& TableParametersKKT)
{
    TableParametersKKT.clear();
    Args a{Text(DeviceID), OutText()};
    bool r = CallBool(m::GetDataKKT, a);
    TableParametersKKT = TakeText(m::GetDataKKT, a[1]);
    return r;
}

bool TKelvo1C30::OperationFN(const std::string& DeviceID, int OperationType, const std::string& ParametersFiscal)
{
    Args a{Text(DeviceID), OleVariant(int32_t{OperationType}), Text(ParametersFiscal)};
    return CallBool(m::OperationFN, a);
}

bool TKelvo1C30::OpenShift(const std::string& DeviceID, const std::string& InputParameters,
                           std::string& OutputParameters)
{
    OutputParameters.clear();
    Args a{Text(DeviceID), Text(InputParameters), OutText()};
    bool r = CallBool(m::OpenShift, a);
    OutputParameters = TakeText(m::OpenShift, a[2]);
    return r;
}

bool TKelvo1C30::CloseShift(const std::string& DeviceID, const std::string& InputParameters,
                            std::string& OutputParameters)
{
    OutputParameters.clear();
    Args a{Text(DeviceID), Text(InputParameters), OutText()};
    bool r = CallBool(m::CloseShift, a);
    OutputParameters = TakeText(m::CloseShift, a[2]);
    return r;
}

bool TKelvo1C30::ProcessCheck(const std::string& DeviceID, bool Electronically, const std::string& CheckPackage,
                              std::string& DocumentOutputParameters)
{
    DocumentOutputParameters.clear();
    Args a{Text(DeviceID), OleVariant(Electronically), Text(CheckPackage), OutText()};
    bool r = CallBool(m::ProcessCheck, a);
    DocumentOutputParameters = TakeText(m::ProcessCheck, a[3]);
    return r;
}

bool TKelvo1C30::ProcessCorrectionCheck(const std::string& DeviceID, bool Electronically,
                                        const std::string& CheckPackage, std::string& DocumentOutputParameters)
{
    DocumentOutputParameters.clear();
    Args a{Text(DeviceID), OleVariant(Electronically), Text(CheckPackage), OutText()};
    bool r = CallBool(m::ProcessCorrectionCheck, a);
    DocumentOutputParameters = TakeText(m::ProcessCorrectionCheck, a[3]);
    return r;
}

bool TKelvo1C30::CashInOutcome(const std::string& DeviceID, const std::string& InputParameters, double Amount)
{
    Args a{Text(DeviceID), Text(InputParameters), OleVariant(Amount)};
    return CallBool(m::CashInOutcome, a);
}

bool TKelvo1C30::PrintXReport(const std::string& DeviceID, const std::string& InputParameters)
{
    Args a{Text(DeviceID), Text(InputParameters)};
    return CallBool(m::PrintXReport, a);
}

bool TKelvo1C30::GetCurrentStatus(const std::string& DeviceID, const std::string& InputParameters,
                                  std::string& OutputParameters)
{
    OutputParameters.clear();
    Args a{Text(DeviceID), Text(InputParameters), OutText()};
    bool r = CallBool(m::GetCurrentStatus, a);
    OutputParameters = TakeText(m::GetCurrentStatus, a[2]);
    return r;
}

bool TKelvo1C30::ReportCurrentStatusOfSettlements(const std::string& DeviceID, const std::string& InputParameters,
                                                  std::string& OutputParameters)
{
    OutputParameters.clear();
    Args a{Text(DeviceID), Text(InputParameters), OutText()};
    bool r = CallBool(m::ReportCurrentStatusOfSettlements, a);
    OutputParameters = TakeText(m::ReportCurrentStatusOfSettlements, a[2]);
    return r;
}

bool TKelvo1C30::OpenCashDrawer(const std::string& DeviceID)
{
    Args a{Text(DeviceID)};
    return CallBool(m::OpenCashDrawer, a);
}

bool TKelvo1C30::GetLineLength(const std::string& DeviceID, int& LineLength)
{
    LineLength = 0;
    Args a{Text(DeviceID), OleVariant(int32_t{0})};
    bool r = CallBool(m::GetLineLength, a);
    LineLength = TakeInt(m::GetLineLength, a[1]);
    return r;
}

bool TKelvo1C30::PrintCheckCopy(const std::string& DeviceID, const std::string& CheckNumber)
{
    Args a{Text(DeviceID), Text(CheckNumber)};
    return CallBool(m::PrintCheckCopy, a);
}

bool TKelvo1C30::PrintTextDocument(const std::string& DeviceID, const std::string& DocumentPackage)
{
    Args a{Text(DeviceID), Text(DocumentPackage)};
    return CallBool(m::PrintTextDocument, a);
}

int TKelvo1C30::vx_FormatVersion()
{
    CreateControl();
    OleVariant value;
    com::Check(FIntf->GetProperty(kelvo::onec1c::prop::vx_FormatVersion, value));
    if (value.Type() != com::VarType::Int)
        throw EOleException(std::string("Свойство vx_FormatVersion вернуло значение типа ") +
                                com::VarTypeName(value.Type()) + " вместо Integer",
                            com::DISP_E_TYPEMISMATCH);
    return value.AsInt();
}

void TKelvo1C30::setvx_FormatVersion(int value)
{
    CreateControl();
    com::Check(FIntf->PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant(int32_t{value})));
}

bool TKelvo1C30::OpenSessionRegistrationKM(const std::string& DeviceID)
{
    Args a{Text(DeviceID)};
    return CallBool(m::OpenSessionRegistrationKM, a);
}

bool TKelvo1C30::CloseSessionRegistrationKM(const std::string& DeviceID)
{
    Args a{Text(DeviceID)};
    return CallBool(m::CloseSessionRegistrationKM, a);
}

bool TKelvo1C30::RequestKM(const std::string& DeviceID, const std::string& RequestKM, std::string& RequestKMResult)
{
    RequestKMResult.clear();
    Args a{Text(DeviceID), Text(RequestKM), OutText()};
    bool r = CallBool(m::RequestKM, a);
    RequestKMResult = TakeText(m::RequestKM, a[2]);
    return r;
}

bool TKelvo1C30::GetProcessingKMResult(const std::string& DeviceID, std::string& ProcessingKMResult,
                                       int& RequestStatus)
{
    ProcessingKMResult.clear();
    RequestStatus = 0;
    Args a{Text(DeviceID), OutText(), OleVariant(int32_t{0})};
    bool r = CallBool(m::GetProcessingKMResult, a);
    ProcessingKMResult = TakeText(m::GetProcessingKMResult, a[1]);
    RequestStatus = TakeInt(m::GetProcessingKMResult, a[2]);
    return r;
}

bool TKelvo1C30::ConfirmKM(const std::string& DeviceID, const std::string& RequestGUID, int ConfirmationType)
{
    Args a{Text(DeviceID), Text(RequestGUID), OleVariant(int32_t{ConfirmationType})};
    return CallBool(m::ConfirmKM, a);
}

bool TKelvo1C30::GetLocalizationPattern(std::string& LocalizationPattern)
{
    LocalizationPattern.clear();
    Args a{OutText()};
    bool r = CallBool(m::GetLocalizationPattern, a);
    LocalizationPattern = TakeText(m::GetLocalizationPattern, a[0]);
    return r;
}

bool TKelvo1C30::SetLocalization(const std::string& LanguageCode, const std::string& LocalizationPattern)
{
    Args a{Text(LanguageCode), Text(LocalizationPattern)};
    return CallBool(m::SetLocalization, a);
}
