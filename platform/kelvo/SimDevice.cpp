// The simulated register's identity: model, serial numbers, firmware and
// driver versions, the fiscal storage's identity and the printer's metrics.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimText.h"

namespace kelvo {

namespace {

constexpr const char* RegisterSerial = "0491000000012345";
constexpr const char* StorageSerial = "7380440800012345";

} // namespace

void InstallDevice(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    p.Set({
        {prop::DriverVersion, "1.0.0.1"},
        {prop::DriverMajorVersion, 1},
        {prop::DriverMinorVersion, 0},
        {prop::DriverRelease, 0},
        {prop::DriverBuild, 1},
    });

    p.Set({
        {prop::UMajorType, 0},
        {prop::UMinorType, 4},
        {prop::UMajorProtocolVersion, 1},
        {prop::UMinorProtocolVersion, 2},
        {prop::UModel, 16},
        {prop::UCodePage, 0},
        {prop::UCodePageText, SimText("Русский")},
        {prop::UDescription, SimText("Кельво-Ф (симулятор)")},
        {prop::ModelIndex, 16},
    });

    p.Set({
        {prop::SerialNumber, RegisterSerial},
        {prop::ECRSoftVersion, "C.2"},
        {prop::ECRBuild, 1410},
        {prop::ECRSoftDate, CalendarDay(2026, 3, 16)},
        {prop::FMSoftVersion, "F.1"},
        {prop::FMBuild, 212},
        {prop::FMSoftDate, CalendarDay(2025, 11, 4)},
        {prop::LoaderVersion, "L.7"},
        {prop::FNSoftVersion, "fn v 1.4.12"},
        {prop::FNSoftType, 1},
        {prop::FNImplementation, "ФН-1.2 (симулятор)"},
        {prop::INN, "7712345671"},
        {prop::KKTRegistrationNumber, "0000000001023456"},
        {prop::RNM, "0000000001023456"},
    });

    p.Set({
        {prop::PrintWidth, 576},
        {prop::CharWidth, 12},
        {prop::CharHeight, 24},
        {prop::LineLength, 48},
        {prop::FontCount, 7},
        {prop::FontType, 1},
        {prop::BatteryVoltage, 3.05},
        {prop::PowerSourceVoltage, 24.4},
        {prop::PrinterHeadTemperature, 31},
    });

    // The metrics and versions are read-only and stay as set above; only
    // SerialNumber is shared by the register's and the storage's query.
    sim.Handle(method::ReadSerialNumber, [](SimDriver& s) {
        s.Props().Set(prop::SerialNumber, RegisterSerial);
        return code::Ok;
    });
    sim.Handle(method::FNGetSerial, [](SimDriver& s) {
        s.Props().Set(prop::SerialNumber, StorageSerial);
        return code::Ok;
    });
}

} // namespace kelvo
