#pragma once
// TKelvo1C30: the binding of the driver's 1C interface class (IKelvo1C30).
// One operation per interface method, in the interface's order: in-values
// go as given, every out-value is emptied before the call and filled from
// the driver's answer; the result is the driver's Boolean (an Integer for
// GetInterfaceRevision and GetLastError). A failed call (the object's error
// status) raises EOleException with the driver's text. Texts are UTF-8.
// Plain C++: the add-in links no Qt.

#include "platform/com/Dispatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKelvo1C30 {
public:
    // Creates the object of the configured class identifier (configuration
    // value Driver1CClassId); a class that is not registered raises
    // EOleException.
    TKelvo1C30();
    virtual ~TKelvo1C30();
    TKelvo1C30(const TKelvo1C30&) = delete;
    TKelvo1C30& operator=(const TKelvo1C30&) = delete;

    // The object's interface, obtained on first use.
    std::shared_ptr<com::IDispatchObject> GetControlInterface();
    const std::string& ClassId() const { return FClassId; }

    int GetInterfaceRevision();
    bool GetDescription(std::string& DriverDescription);
    int GetLastError(std::string& ErrorDescription);
    bool GetParameters(std::string& TableParameters);
    bool SetParameter(const std::string& Name, const com::OleVariant& Value);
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
    int vx_FormatVersion();
    void setvx_FormatVersion(int value);
    bool OpenSessionRegistrationKM(const std::string& DeviceID);
    bool CloseSessionRegistrationKM(const std::string& DeviceID);
    bool RequestKM(const std::string& DeviceID, const std::string& RequestKM, std::string& RequestKMResult);
    bool GetProcessingKMResult(const std::string& DeviceID, std::string& ProcessingKMResult, int& RequestStatus);
    bool ConfirmKM(const std::string& DeviceID, const std::string& RequestGUID, int ConfirmationType);
    bool GetLocalizationPattern(std::string& LocalizationPattern);
    bool SetLocalization(const std::string& LanguageCode, const std::string& LocalizationPattern);

protected:
    // Gives the object its class identifier (the configured 1C class).
    virtual void InitControlData();
    void CreateControl();

private:
    // Calls a method with its arguments in the interface's order; outs are
    // written back into args.
    com::OleVariant Call(com::DispId id, std::vector<com::OleVariant>& args);
    bool CallBool(com::DispId id, std::vector<com::OleVariant>& args);
    int CallInt(com::DispId id, std::vector<com::OleVariant>& args);

    std::string FClassId;
    std::shared_ptr<com::IDispatchObject> FObject;
    std::shared_ptr<com::IDispatchObject> FIntf;
};
