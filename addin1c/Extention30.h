#pragma once
// The add-in's one component: the fiscal-register equipment object of the
// 1C equipment interface.

#include "addin1c/Driver30.h"
#include "addin1c/v8napi.h"
#include "foundation/untLogger.h"

// The host methods in registration order (the host's index is the row's
// position): name, Russian name, parameter count. Every one is a function.
#define EXTENTION30_METHODS(X)                                                        \
    X(GetInterfaceRevision, u"ПолучитьРевизиюИнтерфейса", 0)                            \
    X(GetDescription, u"ПолучитьОписание", 1)                                           \
    X(GetLastError, u"ПолучитьОшибку", 1)                                               \
    X(GetParameters, u"ПолучитьПараметры", 1)                                           \
    X(SetParameter, u"УстановитьПараметр", 2)                                           \
    X(Open, u"Подключить", 1)                                                           \
    X(Close, u"Отключить", 1)                                                           \
    X(DeviceTest, u"ТестУстройства", 2)                                                 \
    X(GetAdditionalActions, u"ПолучитьДополнительныеДействия", 1)                       \
    X(DoAdditionalAction, u"ВыполнитьДополнительноеДействие", 1)                        \
    X(GetLocalizationPattern, u"ПолучитьШаблонЛокализации", 1)                          \
    X(SetLocalization, u"УстановитьЛокализацию", 1)                                     \
    X(EquipmentParameters, u"ПараметрыОборудования", 2)                                 \
    X(ConnectEquipment, u"ПодключитьОборудование", 3)                                   \
    X(DisconnectEquipment, u"ОтключитьОборудование", 1)                                 \
    X(EquipmentTest, u"ТестированиеОборудования", 4)                                    \
    X(EquipmentAutoSetup, u"АвтонастройкаОборудования", 5)                              \
    X(SetApplicationInformation, u"УстановитьИнформациюПриложения", 1)                  \
    X(GetDataKKT, u"ПолучитьПараметрыККТ", 2)                                           \
    X(OperationFN, u"ОперацияФН", 3)                                                    \
    X(OpenShift, u"ОткрытьСмену", 3)                                                    \
    X(CloseShift, u"ЗакрытьСмену", 3)                                                   \
    X(ProcessCheck, u"СформироватьЧек", 4)                                              \
    X(ProcessCorrectionCheck, u"СформироватьЧекКоррекции", 4)                           \
    X(PrintTextDocument, u"НапечататьТекстовыйДокумент", 2)                             \
    X(CashInOutcome, u"НапечататьЧекВнесенияВыемки", 3)                                 \
    X(PrintXReport, u"НапечататьОтчетБезГашения", 2)                                    \
    X(PrintCheckCopy, u"НапечататьКопиюЧека", 2)                                        \
    X(GetCurrentStatus, u"ПолучитьТекущееСостояние", 3)                                 \
    X(ReportCurrentStatusOfSettlements, u"ОтчетОТекущемСостоянииРасчетов", 3)           \
    X(OpenCashDrawer, u"ОткрытьДенежныйЯщик", 1)                                        \
    X(GetLineLength, u"ПолучитьШиринуСтроки", 2)                                        \
    X(OpenSessionRegistrationKM, u"ОткрытьСессиюРегистрацииКМ", 1)                      \
    X(CloseSessionRegistrationKM, u"ЗакрытьСессиюРегистрацииКМ", 1)                     \
    X(RequestKM, u"ЗапросКМ", 3)                                                        \
    X(GetProcessingKMResult, u"ПолучитьРезультатыЗапросаКМ", 3)                         \
    X(ConfirmKM, u"ПодтвердитьКМ", 3)

class TExtention30 : public TV8UserObject {
public:
    TExtention30();
    ~TExtention30() override;

    static TV8UserObject* Create();
    // Registers the class under the build's component name with its methods.
    static TClassReg& Register();

    // One handler per host method: the return value, the parameters, their
    // count and the host connection; true when the call took place.
#define EXTENTION30_DECLARE(name, loc, count) \
    bool name(onec::V8Variant* retValue, onec::V8Variant* params, int32_t count_, onec::HostConnection* v8);
    EXTENTION30_METHODS(EXTENTION30_DECLARE)
#undef EXTENTION30_DECLARE

    TDriver30& Driver() { return FDriver; }

private:
    // The common road of a handler: the count line, the count check, the
    // work; an error on the way is logged and the call answers false.
    template <class F>
    bool Road(const std::string& countLine, int required, int32_t count, F&& work);
    // Out-parameters: a text or an integer into the host's variant.
    void SetOutText(onec::V8Variant* v, const std::string& text);
    void SetReturnBool(onec::V8Variant* v, bool value);

    TLogger FLogger{"TExtention30"};
    TDriver30 FDriver;
};
