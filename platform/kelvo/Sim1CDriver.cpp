/*
 * Answers the 1C interface calls from memory, with no register attached. OnCall picks the case by
 * method id, reads and writes the arguments by parameter name, and puts true or false in the
 * result. State lives in one Device per identifier, so a caller first connects, then opens a shift
 * before receipts or cash operations, and opens a KM session before requesting a KM check. The
 * last error is kept for the whole object, not per device.
 */
#include "platform/kelvo/Sim1CDriver.h"

#include "platform/rtl/XmlWriter.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace kelvo {

namespace {

namespace m = onec1c::method;

constexpr const char* ModelName = "Кельво-Ф (симулятор)";
constexpr const char* RegisterSerial = "0491000000012345";
constexpr const char* StorageSerial = "7380440800012345";
constexpr const char* RegistrationNumber = "0000000001023456";
constexpr const char* Inn = "7712345671";
// Answered by GetLineLength for every connected device.
constexpr int LineLength = 48;

// Local time without a zone mark, as in 2030-01-05T09:07:00. tm_year counts from 1900 and tm_mon
// from 0, so 130 and 0 give 2030-01. localtime_r fills the caller's struct instead of a shared
// one.
std::string Now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Answers both GetParameters and EquipmentParameters. The defaults are fixed texts; what
// SetParameter stored does not show up here.
std::string SettingsTable()
{
    rtl::XmlElement root("Settings");
    rtl::XmlElement& page = root.Add("Page").Attr("Caption", "Параметры");
    // page and group refer to elements inside root's tree, so writing out root takes in everything
    // added through them.
    rtl::XmlElement& group = page.Add("Group").Attr("Caption", "Подключение");
    group.Add("Parameter")
        .Attr("Name", "ConnectionType")
        .Attr("Caption", "Тип подключения")
        .Attr("TypeValue", "Number")
        .Attr("DefaultValue", "0");
    group.Add("Parameter").Attr("Name", "Port").Attr("Caption", "Порт").Attr("TypeValue", "String").Attr("DefaultValue", "/dev/ttyS0");
    group.Add("Parameter").Attr("Name", "Speed").Attr("Caption", "Скорость").Attr("TypeValue", "Number").Attr("DefaultValue", "115200");
    group.Add("Parameter").Attr("Name", "IPAddress").Attr("Caption", "IP-адрес").Attr("TypeValue", "String").Attr("DefaultValue", "192.168.137.111");
    group.Add("Parameter").Attr("Name", "TCPPort").Attr("Caption", "TCP-порт").Attr("TypeValue", "Number").Attr("DefaultValue", "7778");
    return rtl::XmlDocumentText(root);
}

// The action names here must stay equal to those DoAdditionalAction compares with, or a listed
// action would be refused as unknown.
std::string ActionsTable()
{
    rtl::XmlElement root("Actions");
    root.Add("Action").Attr("Name", "PrintXReport").Attr("Caption", "Отчёт без гашения");
    root.Add("Action").Attr("Name", "OpenCashDrawer").Attr("Caption", "Открыть денежный ящик");
    return rtl::XmlDocumentText(root);
}

std::string DriverDescription()
{
    rtl::XmlElement root("DriverDescription");
    root.Attr("Name", "Kelvo (симулятор)")
        .Attr("Description", "Симулятор драйвера Kelvo")
        .Attr("EquipmentType", "ККТ")
        .Attr("IntegrationComponent", false)
        .Attr("MainDriverInstalled", true)
        .Attr("DriverVersion", "1.0.0.1");
    return rtl::XmlDocumentText(root);
}

std::string TestDescription()
{
    // The leading std::string makes the first + a string concatenation; two plain character
    // pointers cannot be added.
    return std::string("Тест успешно выполнен: ") + ModelName + ", заводской номер " + RegisterSerial;
}

} // namespace

// Records the error for GetLastError and returns false, so a case can write ok = Fail(...) in one
// step.
bool Sim1CDriver::Fail(int code, std::string text)
{
    FLastError = code;
    FLastErrorText = std::move(text);
    return false;
}

// Records ErrNoDevice itself when the identifier is unknown, so callers only have to turn null
// into a false answer. The pointer leads into the map and holds until that device is erased;
// adding other devices does not move it.
Sim1CDriver::Device* Sim1CDriver::Find(const std::string& id)
{
    auto it = FDevices.find(id);
    if (it != FDevices.end())
        return &it->second;
    Fail(ErrNoDevice, "Устройство с идентификатором \"" + id + "\" не подключено");
    return nullptr;
}

std::string Sim1CDriver::Connect()
{
    // Identifiers run "1", "2" and so on for the life of the object. The number is not reused
    // after a close, so an old identifier cannot reach a newer device.
    std::string id = std::to_string(FNextDevice++);
    FDevices.emplace(id, Device());
    return id;
}

// Counts a new document and returns its package under the given root name. Callers update the
// shift and receipt counters first, because the package reports them as they stand.
std::string Sim1CDriver::NextDocument(Device& d, const char* root)
{
    // Must come before the attributes, which take the new number. For a device's first document
    // the sign is 1000000000 + 1 * 7919 = 1000007919.
    ++d.DocumentNumber;
    rtl::XmlElement doc(root);
    // The CheckNumber attribute carries the document counter, while Device::CheckNumber, the
    // receipts in the shift, goes out as ShiftClosingCheckNumber.
    doc.Add("Parameters")
        .Attr("ShiftNumber", d.ShiftNumber)
        .Attr("CheckNumber", d.DocumentNumber)
        .Attr("ShiftClosingCheckNumber", d.CheckNumber)
        .Attr("AddressSiteInspections", "www.nalog.gov.ru")
        .Attr("FiscalSign", std::to_string(1000000000 + d.DocumentNumber * 7919))
        .Attr("DateTime", Now());
    return rtl::XmlDocumentText(doc);
}

// A refused operation is not a dispatch error: the status is Ok on every path, and the refusal
// shows as a false result plus the stored code and text.
com::Status Sim1CDriver::OnCall(const onec1c::MemberInfo& method, std::vector<com::OleVariant>& args,
                                com::OleVariant& result)
{
    // Arguments are found by parameter name in the method's table entry, so these strings must
    // match the names in the member table.
    auto in = [&](std::string_view name) -> const std::string& { return Arg(method, args, name).AsString(); };
    auto out = [&](std::string_view name, com::OleVariant value) { ArgRef(method, args, name) = std::move(value); };

    // Handled before the reset below, which would otherwise wipe the very error being asked for.
    // Reading does not clear it, so asking twice gives the same answer.
    if (method.Id == m::GetLastError) {
        out("ErrorDescription", FLastErrorText);
        result = int32_t{FLastError};
        return com::Status::Ok();
    }
    // Returns early for two reasons: the result is a number, which the final result = ok would
    // overwrite, and the stored error stays as it was. A format version of 40 gives 4004, 39 gives
    // 3004.
    if (method.Id == m::GetInterfaceRevision) {
        result = int32_t{FormatVersion() >= 40 ? 4004 : 3004};
        return com::Status::Ok();
    }

    // From here on each call starts without an error, so GetLastError after a successful call
    // gives 0 and an empty text.
    FLastError = ErrNone;
    FLastErrorText.clear();
    bool ok = true;
    // The device a call names; a call on an unknown one fails.
    auto device = [&]() { return Find(in("DeviceID")); };

    switch (method.Id) {
    case m::GetDescription: out("DriverDescription", DriverDescription()); break;
    case m::GetParameters: out("TableParameters", SettingsTable()); break;
    // The value is kept as text whatever its type; setting the same name again replaces it.
    case m::SetParameter: FParameters[in("Name")] = Arg(method, args, "Value").ToString(); break;
    case m::Open: out("DeviceID", Connect()); break;
    case m::Close:
    case m::DisconnectEquipment:
        // The lookup comes first so that an unknown identifier leaves ErrNoDevice. Closing the
        // same device twice therefore fails the second time.
        ok = device() != nullptr;
        // Erasing drops the device's counters, shift and KM state together; connecting again
        // starts from zero.
        if (ok)
            FDevices.erase(in("DeviceID"));
        break;
    case m::DeviceTest:
        out("Description", TestDescription());
        out("DemoModeIsActivated", "false");
        break;
    case m::EquipmentParameters: out("TableParameters", SettingsTable()); break;
    case m::ConnectEquipment: out("DeviceID", Connect()); break;
    case m::EquipmentTest:
        out("Description", TestDescription());
        out("DemoModeIsActivated", "false");
        break;
    case m::EquipmentAutoSetup:
        out("EquipmentType", "ККТ");
        // The connection parameters come back unchanged.
        out("ConnectionParams2", in("ConnectionParams1"));
        break;
    case m::SetApplicationInformation: FApplication = in("ApplicationSettings"); break;
    case m::GetAdditionalActions: out("TableActions", ActionsTable()); break;
    case m::DoAdditionalAction:
        // The comparison is case-sensitive. No device is looked up, so a known action succeeds
        // even with nothing connected.
        if (in("ActionName") != "PrintXReport" && in("ActionName") != "OpenCashDrawer")
            ok = Fail(ErrUnknownAction, "Неизвестное действие: " + in("ActionName"));
        break;
    case m::GetDataKKT:
        // On null, Find has already stored the code and text, so the else branch only lowers ok.
        // The device cases below follow the same pattern.
        if (Device* d = device()) {
            // Only the document number and the time vary; the other attributes are fixed.
            rtl::XmlElement table("TableParametersKKT");
            table.Attr("KKTNumber", RegistrationNumber)
                .Attr("KKTSerialNumber", RegisterSerial)
                .Attr("FirmwareVersion", "C.2")
                .Attr("Fiscal", true)
                .Attr("FFDVersionFN", "1.2")
                .Attr("FFDVersionKKT", "1.2")
                .Attr("FNSerialNumber", StorageSerial)
                .Attr("DocumentNumber", d->DocumentNumber)
                .Attr("DateTime", Now())
                .Attr("CompanyName", "ООО \"Ромашка\"")
                .Attr("INN", Inn)
                .Attr("SaleAddress", "г. Москва, ул. Тверская, 1")
                .Attr("TaxVariant", "0")
                .Attr("OfflineMode", false)
                .Attr("OFDCompany", "ООО \"Оператор\"")
                .Attr("OFDCompanyINN", "7704211201");
            out("TableParametersKKT", rtl::XmlDocumentText(table));
        } else {
            ok = false;
        }
        break;
    case m::OperationFN: ok = device() != nullptr; break;
    case m::OpenShift:
        if (Device* d = device()) {
            // Refused before any counter moves, so a second OpenShift leaves the shift and its
            // numbers untouched. The break leaves the switch.
            if (d->ShiftOpen) {
                ok = Fail(ErrShiftOpen, "Смена уже открыта");
                break;
            }
            // On a fresh device this gives shift 1 with 0 receipts, and NextDocument then makes
            // the opening document number 1.
            d->ShiftOpen = true;
            ++d->ShiftNumber;
            d->CheckNumber = 0;
            out("OutputParameters", NextDocument(*d, "OutputParameters"));
        } else {
            ok = false;
        }
        break;
    case m::CloseShift:
        if (Device* d = device()) {
            if (!d->ShiftOpen) {
                ok = Fail(ErrShiftClosed, "Смена не открыта");
                break;
            }
            // The shift number and receipt count stay until the next opening, so the closing
            // document can report them. After an opening and two receipts, the closing is document
            // 4 of shift 1, with 2 receipts.
            d->ShiftOpen = false;
            out("OutputParameters", NextDocument(*d, "OutputParameters"));
        } else {
            ok = false;
        }
        break;
    case m::ProcessCheck:
    case m::ProcessCorrectionCheck:
        if (Device* d = device()) {
            if (!d->ShiftOpen) {
                ok = Fail(ErrShiftClosed, "Смена не открыта");
                break;
            }
            // Sales and corrections count alike. The first receipt after the first opening is
            // receipt 1 and document 2.
            ++d->CheckNumber;
            out("DocumentOutputParameters", NextDocument(*d, "DocumentOutputParameters"));
        } else {
            ok = false;
        }
        break;
    case m::CashInOutcome:
        if (Device* d = device()) {
            const double amount = Arg(method, args, "Amount").AsDouble();
            // The amount is checked before the shift, so NaN or infinity gives ErrBadAmount even
            // while the shift is closed. On success only the document counter moves; the receipt
            // count does not.
            if (!std::isfinite(amount))
                ok = Fail(ErrBadAmount, "Неверная сумма: " + Arg(method, args, "Amount").ToString());
            else if (!d->ShiftOpen)
                ok = Fail(ErrShiftClosed, "Смена не открыта");
            else
                ++d->DocumentNumber;
        } else {
            ok = false;
        }
        break;
    case m::PrintXReport:
    case m::PrintCheckCopy:
    case m::PrintTextDocument:
    // These need only a connected device and change no counter.
    case m::OpenCashDrawer: ok = device() != nullptr; break;
    case m::GetCurrentStatus:
    case m::ReportCurrentStatusOfSettlements:
        if (Device* d = device()) {
            // Built here and not by NextDocument, because asking for the status must not count as
            // a new document. ShiftState is 2 for an open shift and 1 for a closed one.
            rtl::XmlElement doc("OutputParameters");
            doc.Add("Parameters")
                .Attr("CashBalance", "0")
                .Attr("BacklogDocumentsCounter", "0")
                .Attr("BacklogDocumentFirstNumber", "0")
                .Attr("BacklogDocumentFirstDateTime", "")
                .Attr("ShiftState", d->ShiftOpen ? 2 : 1)
                .Attr("ShiftNumber", d->ShiftNumber)
                .Attr("CheckNumber", d->DocumentNumber)
                .Attr("ShiftClosingCheckNumber", d->CheckNumber)
                .Attr("FNError", false)
                .Attr("FNOverflow", false)
                .Attr("FNFail", false);
            out("OutputParameters", rtl::XmlDocumentText(doc));
        } else {
            ok = false;
        }
        break;
    case m::GetLineLength:
        if (device())
            out("LineLength", int32_t{LineLength});
        else
            ok = false;
        break;
    case m::OpenSessionRegistrationKM:
    case m::CloseSessionRegistrationKM:
        if (Device* d = device())
            d->KMSession = method.Id == m::OpenSessionRegistrationKM;
        else
            ok = false;
        break;
    case m::RequestKM:
        if (Device* d = device()) {
            if (!d->KMSession) {
                ok = Fail(ErrNoKMSession, "Сессия регистрации КМ не открыта");
                break;
            }
            // The counter is shared by all devices, so request identifiers differ between them
            // too. A device holds one request at a time, and a new one replaces the last. The
            // caller learns the identifier from GetProcessingKMResult.
            d->LastKMRequest = "request-" + std::to_string(FNextRequest++);
            rtl::XmlElement doc("RequestKMResult");
            doc.Attr("Checking", true).Attr("CheckingResult", true);
            out("RequestKMResult", rtl::XmlDocumentText(doc));
        } else {
            ok = false;
        }
        break;
    case m::GetProcessingKMResult:
        if (Device* d = device()) {
            // An empty text means no request is pending. Reading the result does not use the
            // request up, so it can be read again until ConfirmKM.
            if (d->LastKMRequest.empty()) {
                ok = Fail(ErrUnknownRequest, "Нет запроса КМ");
                break;
            }
            rtl::XmlElement doc("ProcessingKMResult");
            doc.Attr("GUID", d->LastKMRequest).Attr("Result", true).Attr("ResultCode", "0").Attr("StatusInfo", "1").Attr("HandleCode", "0");
            out("ProcessingKMResult", rtl::XmlDocumentText(doc));
            out("RequestStatus", int32_t{0});
        } else {
            ok = false;
        }
        break;
    case m::ConfirmKM:
        if (Device* d = device()) {
            // The empty test matters: with nothing pending, an empty RequestGUID would equal the
            // empty LastKMRequest and pass. Clearing on success makes a second confirmation of the
            // same request fail.
            if (d->LastKMRequest.empty() || d->LastKMRequest != in("RequestGUID"))
                ok = Fail(ErrUnknownRequest, "Запрос КМ не найден: " + in("RequestGUID"));
            else
                d->LastKMRequest.clear();
        } else {
            ok = false;
        }
        break;
    case m::GetLocalizationPattern: out("LocalizationPattern", ""); break;
    case m::SetLocalization: break;
    // An id without a case answers true and leaves the arguments as they came.
    default: break;
    }
    result = ok;
    return com::Status::Ok();
}

} // namespace kelvo
