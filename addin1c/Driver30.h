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

    // 4004 when the object cannot be had or the call fails.
    int GetInterfaceRevision();
    // The add-in's own document; answers true.
    bool GetDescription(std::string& DriverDescription);
    int GetLastError(std::string& ErrorDescription);
    bool GetParameters(std::string& TableParameters);
    // The value reaches the driver as a variant holding the text.
    bool SetParameter(const std::string& Name, const std::string& Value);
    bool Open(std::string& DeviceID);
    bool Close(const std::string& DeviceID);
    bool DeviceTest(std::string& Description, std::string& DemoModeIsActivated);
    bool EquipmentParameters(const std::string& EquipmentType, std::string& TableParameters);
    bool ConnectEquipment(std::string& DeviceID, const std::string& EquipmentType,
                          const std::string& ConnectionParameters);
    bool DisconnectEquipment(const std::string& DeviceID);
    bool EquipmentTest(const std::string& EquipmentType, const std::string& ConnectionParameters,
                       std::string& Description, std::string& DemoModeIsActivated);
    bool EquipmentAutoSetup(std::string& EquipmentType, const std::string& ConnectionParams1,
                            std::string& ConnectionParams2, bool ShowAutoSetupWindow, int64_t Timeout);
    bool SetApplicationInformation(const std::string& ApplicationSettings);
    bool GetAdditionalActions(std::string& TableActions);
    bool DoAdditionalAction(const std::string& ActionName);
    bool GetDataKKT(const std::string& DeviceID, std::string& TableParametersKKT);
    bool OperationFN(const std::string& DeviceID, int OperationType, const std::string& ParametersFiscal);
    bool OpenShift(const std::string& DeviceID, const std::string& InputParameters, std::string& OutputParameters);
    bool CloseShift(const std::string& DeviceID, const std::string& InputParameters, std::string& OutputParameters);
    bool ProcessCheck(const std::string& DeviceID, bool Electronically, const std::string& CheckPackage,
                      std::string& DocumentOutputParameters);
    bool ProcessCorrectionCheck(const std::string& DeviceID, bool Electronically, const std::string& CheckPackage,
                                std::string& DocumentOutputParameters);
    bool CashInOutcome(const std::string& DeviceID, const std::string& InputParameters, double Amount);
    bool PrintXReport(const std::string& DeviceID, const std::string& InputParameters);
    bool GetCurrentStatus(const std::string& DeviceID, const std::string& InputParameters,
                          std::string& OutputParameters);
    bool ReportCurrentStatusOfSettlements(const std::string& DeviceID, const std::string& InputParameters,
                                          std::string& OutputParameters);
    bool OpenCashDrawer(const std::string& DeviceID);
    bool GetLineLength(const std::string& DeviceID, int& LineLength);
    bool PrintCheckCopy(const std::string& DeviceID, const std::string& CheckNumber);
    bool PrintTextDocument(const std::string& DeviceID, const std::string& DocumentPackage);
    bool OpenSessionRegistrationKM(const std::string& DeviceID);
    bool CloseSessionRegistrationKM(const std::string& DeviceID);
    bool RequestKM(const std::string& DeviceID, const std::string& RequestKM, std::string& RequestKMResult);
    bool GetProcessingKMResult(const std::string& DeviceID, std::string& ProcessingKMResult, int& RequestStatus);
    bool ConfirmKM(const std::string& DeviceID, const std::string& RequestGUID, int ConfirmationType);
    bool GetLocalizationPattern(std::string& LocalizationPattern);
    bool SetLocalization(const std::string& LanguageCode, const std::string& LocalizationPattern);

    int Get_vx_FormatVersion();
    void Set_vx_FormatVersion(int value);

    // Read from a main-class object that lives only for the call.
    std::string GetDriverVersion();
    void GetLogSettings(std::string& LogPath, bool& LogIsEnabled);

private:
    std::unique_ptr<TKelvo1C30> FDriver;
    TLogger FLogger{"TDriver30"};
};

// The message of a driver object that cannot be created.
inline constexpr const char* DriverNotInstalledText = "Объект драйвера не установлен";
// The configuration value that holds the description's download address.
inline constexpr const char* DownloadURLConfigName = "DownloadURL";
