// The simulated register's identity: model, serial numbers, firmware and
// driver versions, the fiscal storage's identity and the printer's metrics.

#include "platform/kelvo/SimDriver.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimText.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"

#include <array>
#include <string>

namespace kelvo {

namespace {

// Default of SerialNumber and the answer of ReadSerialNumber; FNGetSerial puts the storage's
// serial in the same property.
constexpr const char* RegisterSerial = "0491000000012345";
constexpr const char* StorageSerial = "7380440800012345";

// The driver's version: the configuration value SimDriverVersion, four
// numbers 0 to 65535 separated by points; by default a recent driver.
std::array<int, 4> DriverVersion()
{
    const std::string text(rtl::TrimBlanks(rtl::ConfigValueDef("SimDriverVersion", "4.15.0.700")));
    std::array<int, 4> parts{};
    size_t part = 0;
    size_t digits = 0;
    bool valid = true;
    for (char ch : text) {
        // A point counts after at least one digit and before the fourth number, so "4..15" and a
        // fifth number both fall through to the invalid branch.
        if (ch == '.' && digits > 0 && part < 3) {
            ++part;
            digits = 0;
        } else if (ch >= '0' && ch <= '9' && parts[part] <= 6553) {
            // The guard of 6553 keeps the product small: 6553 can still grow to 65535, while 6554
            // followed by another digit is refused before multiplying. 65536 to 65539 pass the
            // guard and fail the check below.
            parts[part] = parts[part] * 10 + (ch - '0');
            valid = valid && parts[part] <= 65535;
            ++digits;
        } else {
            valid = false;
        }
    }
    // Catches a value that ends too early: "4.15.0" has two points, "4.15.0." has no digit after
    // the third.
    if (!valid || part != 3 || digits == 0)
        throw EOleException("Неверное значение SimDriverVersion: \"" + text + "\" (четыре числа через точку)");
    return parts;
}

} // namespace

void InstallDevice(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    // Runs while the driver is being constructed, so a bad value makes the creation fail.
    const std::array<int, 4> version = DriverVersion();
    p.Set({
        {prop::DriverVersion, std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
                                  std::to_string(version[2]) + "." + std::to_string(version[3])},
        {prop::DriverMajorVersion, version[0]},
        {prop::DriverMinorVersion, version[1]},
        {prop::DriverRelease, version[2]},
        {prop::DriverBuild, version[3]},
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

    // INN and the registration number repeat what Seed in SimFN.cpp stores in the registration
    // document. Change them together, or a search for that document shows other values than these
    // defaults.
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
        {prop::KKTRegistrationNumber, "0000000001027482"},
        {prop::RNM, "0000000001027482"},
    });

    // LineLength times CharWidth gives PrintWidth: 48 * 12 = 576.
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
        // Set again on each call, since FNGetSerial or FNGetStatus may have written the property
        // in between.
        s.Props().Set(prop::SerialNumber, RegisterSerial);
        return code::Ok;
    });
    sim.Handle(method::FNGetSerial, [](SimDriver& s) {
        s.Props().Set(prop::SerialNumber, StorageSerial);
        return code::Ok;
    });
}

} // namespace kelvo
