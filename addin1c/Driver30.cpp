#include "addin1c/Driver30.h"

#include "addin1c/BuildVariant.h"
#include "addin1c/TornikLib_TLB.h"
#include "foundation/VersionInfo.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/XmlWriter.h"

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
    return *FDriver;
}

int TDriver30::GetInterfaceRevision()
{
    try {
        return GetDriver().GetInterfaceRevision();
    } catch (const std::exception&) {
        return BuildVariant::FallbackInterfaceRevision;
    }
}

int TDriver30::GetLastError(std::string& ErrorDescription)
{
    ErrorDescription.clear();
    return GetDriver().GetLastError(ErrorDescription);
}

bool TDriver30::GetParameters(std::string& TableParameters)
{
    TableParameters.clear();
    return GetDriver().GetParameters(TableParameters);
}

bool TDriver30::SetParameter(const std::string& Name, const std::string& Value)
{
    FLogger.Debug("SetParameter: " + Name);
    return GetDriver().SetParameter(Name, com::OleVariant(Value));
}

bool TDriver30::Open(std::string& DeviceID)
{
    FLogger.Debug("Open");
    DeviceID.clear();
    return GetDriver().Open(DeviceID);
}

bool TDriver30::Close(const std::string& DeviceID)
{
    FLogger.Debug("Close: " + DeviceID);
    return GetDriver().Close(DeviceID);
}

bool TDriver30::DeviceTest(std::string& Description, std::string& DemoModeIsActivated)
{
    Description.clear();
    DemoModeIsActivated.clear();
    return GetDriver().DeviceTest(Description, DemoModeIsActivated);
}

bool TDriver30::EquipmentParameters(const std::string& EquipmentType, std::string& TableParameters)
{
    TableParameters.clear();
    return GetDriver().EquipmentParameters(EquipmentType, TableParameters);
}

bool TDriver30::ConnectEquipment(std::string& DeviceID, const std::string& EquipmentType,
                                 const std::string& ConnectionParameters)
{
    DeviceID.clear();
    return GetDriver().ConnectEquipment(DeviceID, EquipmentType, ConnectionParameters);
}

bool TDriver30::DisconnectEquipment(const std::string& DeviceID)
{
    return GetDriver().DisconnectEquipment(DeviceID);
}

bool TDriver30::EquipmentTest(const std::string& EquipmentType, const std::string& ConnectionParameters,
                              std::string& Description, std::string& DemoModeIsActivated)
{
    Description.clear();
    DemoModeIsActivated.clear();
    return GetDriver().EquipmentTest(EquipmentType, ConnectionParameters, Description, DemoModeIsActivated);
}

bool TDriver30::EquipmentAutoSetup(std::string& EquipmentType, const std::string& ConnectionParams1,
                                   std::string& ConnectionParams2, bool ShowAutoSetupWindow, int64_t Timeout)
{
    EquipmentType.clear();
    ConnectionParams2.clear();
    return GetDriver().EquipmentAutoSetup(EquipmentType, ConnectionParams1, ConnectionParams2, ShowAutoSetupWindow,
                                          Timeout);
}

bool TDriver30::SetApplicationInformation(const std::string& ApplicationSettings)
{
    return GetDriver().SetApplicationInformation(ApplicationSettings);
}

bool TDriver30::GetAdditionalActions(std::string& TableActions)
{
    TableActions.clear();
    return GetDriver().GetAdditionalActions(TableActions);
}

bool TDriver30::DoAdditionalAction(const std::string& ActionName)
{
    FLogger.Debug("DoAdditionalAction " + ActionName);
    return GetDriver().DoAdditionalAction(ActionName);
}

bool TDriver30::GetDataKKT(const std::string& DeviceID, std::string& TableParametersKKT)
{
    FLogger.Debug("GetDataKKT " + DeviceID);
    TableParametersKKT.clear();
    return GetDriver().GetDataKKT(DeviceID, TableParametersKKT);
}

bool TDriver30::OperationFN(const std::string& DeviceID, int OperationType, const std::string& ParametersFiscal)
{
    FLogger.Debug("OperationFN " + DeviceID);
    return GetDriver().OperationFN(DeviceID, OperationType, ParametersFiscal);
}

bool TDriver30::OpenShift(const std::string& DeviceID, const std::string& InputParameters,
                          std::string& OutputParameters)
{
    FLogger.Debug("OpenShift " + DeviceID);
    OutputParameters.clear();
    return GetDriver().OpenShift(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::CloseShift(const std::string& DeviceID, const std::string& InputParameters,
                           std::string& OutputParameters)
{
    FLogger.Debug("CloseShift " + DeviceID);
    OutputParameters.clear();
    return GetDriver().CloseShift(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::ProcessCheck(const std::string& DeviceID, bool Electronically, const std::string& CheckPackage,
                             std::string& DocumentOutputParameters)
{
    FLogger.Debug("ProcessCheck " + DeviceID);
    DocumentOutputParameters.clear();
    return GetDriver().ProcessCheck(DeviceID, Electronically, CheckPackage, DocumentOutputParameters);
}

bool TDriver30::ProcessCorrectionCheck(const std::string& DeviceID, bool Electronically,
                                       const std::string& CheckPackage, std::string& DocumentOutputParameters)
{
    FLogger.Debug("ProcessCorrectionCheck " + DeviceID);
    DocumentOutputParameters.clear();
    return GetDriver().ProcessCorrectionCheck(DeviceID, Electronically, CheckPackage, DocumentOutputParameters);
}

bool TDriver30::CashInOutcome(const std::string& DeviceID, const std::string& InputParameters, double Amount)
{
    FLogger.Debug("CashInOutcome " + DeviceID);
    return GetDriver().CashInOutcome(DeviceID, InputParameters, Amount);
}

bool TDriver30::PrintXReport(const std::string& DeviceID, const std::string& InputParameters)
{
    FLogger.Debug("PrintXReport " + DeviceID);
    return GetDriver().PrintXReport(DeviceID, InputParameters);
}

bool TDriver30::GetCurrentStatus(const std::string& DeviceID, const std::string& InputParameters,
                                 std::string& OutputParameters)
{
    FLogger.Debug("GetCurrentStatus " + DeviceID);
    OutputParameters.clear();
    return GetDriver().GetCurrentStatus(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::ReportCurrentStatusOfSettlements(const std::string& DeviceID, const std::string& InputParameters,
                                                 std::string& OutputParameters)
{
    FLogger.Debug("ReportCurrentStatusOfSettlements " + DeviceID);
    OutputParameters.clear();
    return GetDriver().ReportCurrentStatusOfSettlements(DeviceID, InputParameters, OutputParameters);
}

bool TDriver30::OpenCashDrawer(const std::string& DeviceID)
{
    FLogger.Debug("OpenCashDrawer " + DeviceID);
    return GetDriver().OpenCashDrawer(DeviceID);
}

bool TDriver30::GetLineLength(const std::string& DeviceID, int& LineLength)
{
    FLogger.Debug("GetLineLength " + DeviceID);
    LineLength = 0;
    return GetDriver().GetLineLength(DeviceID, LineLength);
}

bool TDriver30::PrintCheckCopy(const std::string& DeviceID, const std::string& CheckNumber)
{
    FLogger.Debug("PrintCheckCopy " + DeviceID + ", " + CheckNumber);
    return GetDriver().PrintCheckCopy(DeviceID, CheckNumber);
}

bool TDriver30::PrintTextDocument(const std::string& DeviceID, const std::string& DocumentPackage)
{
    FLogger.Debug("PrintTextDocument " + DeviceID);
    return GetDriver().PrintTextDocument(DeviceID, DocumentPackage);
}

bool TDriver30::OpenSessionRegistrationKM(const std::string& DeviceID)
{
    return GetDriver().OpenSessionRegistrationKM(DeviceID);
}

bool TDriver30::CloseSessionRegistrationKM(const std::string& DeviceID)
{
    return GetDriver().CloseSessionRegistrationKM(DeviceID);
}

bool TDriver30::RequestKM(const std::string& DeviceID, const std::string& RequestKM, std::string& RequestKMResult)
{
    RequestKMResult.clear();
    return GetDriver().RequestKM(DeviceID, RequestKM, RequestKMResult);
}

bool TDriver30::GetProcessingKMResult(const std::string& DeviceID, std::string& ProcessingKMResult,
                                      int& RequestStatus)
{
    ProcessingKMResult.clear();
    RequestStatus = 0;
    return GetDriver().GetProcessingKMResult(DeviceID, ProcessingKMResult, RequestStatus);
}

bool TDriver30::ConfirmKM(const std::string& DeviceID, const std::string& RequestGUID, int ConfirmationType)
{
    return GetDriver().ConfirmKM(DeviceID, RequestGUID, ConfirmationType);
}

bool TDriver30::GetLocalizationPattern(std::string& LocalizationPattern)
{
    LocalizationPattern.clear();
    return GetDriver().GetLocalizationPattern(LocalizationPattern);
}

bool TDriver30::SetLocalization(const std::string& LanguageCode, const std::string& LocalizationPattern)
{
    return GetDriver().SetLocalization(LanguageCode, LocalizationPattern);
}

int TDriver30::Get_vx_FormatVersion()
{
    return GetDriver().vx_FormatVersion();
}

void TDriver30::Set_vx_FormatVersion(int value)
{
    GetDriver().setvx_FormatVersion(value);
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

bool TDriver30::GetDescription(std::string& DriverDescription)
{
    bool installed = false;
    try {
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
