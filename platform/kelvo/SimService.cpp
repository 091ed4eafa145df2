// The simulated register's service commands: its clock (SetDate, then
// ConfirmDate with the same date, and SetTime move it; the status queries
// follow), the factory serial number (SimSerialNumber at start; written
// only while it is all zeros) and the decimal point (read back by the
// register's queries), the service-centre password, the technological
// reset, the general clearing of the totals, EEPROM initialisation and the
// reboot, after which the driver connects again at the next call.

#include "platform/kelvo/SimSession.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvo {

namespace {

constexpr int BadDateTime = 0x07;
constexpr int SessionIsOpen = 0x3C;
constexpr int WrongPassword = 0x4F;
constexpr int DateDiffers = 0x7C;
constexpr int64_t SecondsPerDay = 86400;
constexpr size_t SerialLength = 16;
constexpr int MaxSCPassword = 99999999;

int64_t Seconds(TDateTime value)
{
    return static_cast<int64_t>(std::floor(value.Value * SecondsPerDay + 0.5));
}

TDateTime FromSeconds(int64_t seconds)
{
    return TDateTime(static_cast<double>(seconds) / SecondsPerDay);
}

int64_t Day(int64_t seconds)
{
    return seconds >= 0 ? seconds / SecondsPerDay : -((-seconds + SecondsPerDay - 1) / SecondsPerDay);
}

struct ServiceState {
    // The register's clock less the computer's, in seconds.
    int64_t ClockOffset = 0;
    // The date SetDate took, waiting for ConfirmDate (whole days).
    std::optional<int64_t> PendingDay;
    std::optional<std::string> Serial;
    std::optional<bool> PointPosition;
    // The service-centre password; none: the first change takes any old one.
    std::optional<int32_t> SCPassword;
    // The configured password is not an integer: every change fails.
    bool SCPasswordBroken = false;

    int64_t Now() const { return Seconds(RegisterNow()) + ClockOffset; }
    void MoveTo(int64_t seconds) { ClockOffset = seconds - Seconds(RegisterNow()); }
};

bool IsSerial(const std::string& serial)
{
    return !serial.empty() && serial.size() <= SerialLength && serial.find_first_not_of("0123456789") == std::string::npos;
}

bool SessionOpen(const PropertyBag& p)
{
    return p.Bool(prop::IsFMSessionOpen);
}

// The date of the Date property, when the register takes it.
std::optional<int64_t> DayOf(const PropertyBag& p)
{
    const TDateTime date = p.Value(prop::Date).AsDate();
    if (!std::isfinite(date.Value) || date.Value < DaysFromCivil(2000, 1, 1) || date.Value >= DaysFromCivil(2100, 1, 1))
        return std::nullopt;
    return static_cast<int64_t>(std::floor(date.Value));
}

void ShowClock(PropertyBag& p, const ServiceState& state)
{
    const int64_t now = state.Now();
    const int64_t day = Day(now);
    p.Set({{prop::Date, FromSeconds(day * SecondsPerDay)}, {prop::Time, FromSeconds(now - day * SecondsPerDay)}});
}

void InstallClock(SimDriver& sim, const std::shared_ptr<ServiceState>& state)
{
    sim.Handle(method::SetDate, [state](SimDriver& s) {
        const std::optional<int64_t> day = DayOf(s.Props());
        if (!day)
            return BadDateTime;
        state->PendingDay = day;
        return code::Ok;
    });
    sim.Handle(method::ConfirmDate, [state](SimDriver& s) {
        const std::optional<int64_t> day = DayOf(s.Props());
        if (!state->PendingDay || day != state->PendingDay)
            return DateDiffers;
        const int64_t now = state->Now();
        state->MoveTo(*day * SecondsPerDay + (now - Day(now) * SecondsPerDay));
        state->PendingDay.reset();
        return code::Ok;
    });
    sim.Handle(method::SetTime, [state](SimDriver& s) {
        const double time = s.Props().Value(prop::Time).AsDate().Value;
        if (!std::isfinite(time))
            return BadDateTime;
        // The time of day alone: a date part, if any, is not the register's.
        const auto seconds = static_cast<int64_t>(std::floor((time - std::floor(time)) * SecondsPerDay));
        if (seconds < 0 || seconds >= SecondsPerDay)
            return BadDateTime;
        state->MoveTo(Day(state->Now()) * SecondsPerDay + seconds);
        return code::Ok;
    });
    for (com::DispId query : {method::GetECRStatus, method::GetShortECRStatus})
        sim.Extend(query, [state](SimDriver& s) {
            PropertyBag& p = s.Props();
            ShowClock(p, *state);
            if (state->PointPosition)
                p.Set(prop::PointPosition, *state->PointPosition);
            return code::Ok;
        });
}

void InstallProgramming(SimDriver& sim, const std::shared_ptr<ServiceState>& state)
{
    if (const std::optional<std::string> configured = rtl::ConfigValue("SimSerialNumber")) {
        const std::string serial(rtl::TrimBlanks(*configured));
        if (!IsSerial(serial))
            throw EOleException("Неверное значение SimSerialNumber: \"" + serial + "\" (от 1 до 16 цифр)");
        state->Serial = serial;
    }
    // The factory number is written once: only while it is all zeros.
    sim.Handle(method::SetSerialNumber, [state](SimDriver& s) {
        const std::string serial = s.Props().Str(prop::SerialNumber);
        if (!IsSerial(serial))
            return code::InvalidParameter;
        // Unset, the register has its own (non-zero) number.
        if (!state->Serial || state->Serial->find_first_not_of('0') != std::string::npos) {
            s.SetResultText("Заводской номер уже введен");
            return code::NotInThisMode;
        }
        state->Serial = serial;
        return code::Ok;
    });
    sim.Extend(method::ReadSerialNumber, [state](SimDriver& s) {
        if (state->Serial)
            s.Props().Set(prop::SerialNumber, *state->Serial);
        return code::Ok;
    });
    sim.Handle(method::SetPointPosition, [state](SimDriver& s) {
        if (SessionOpen(s.Props()))
            return SessionIsOpen;
        state->PointPosition = s.Props().Bool(prop::PointPosition);
        return code::Ok;
    });

    if (const std::optional<std::string> configured = rtl::ConfigValue("SimSCPassword")) {
        const std::optional<int> value = TryStrToInt(*configured);
        if (value)
            state->SCPassword = *value;
        else
            state->SCPasswordBroken = true;
    }
    sim.Handle(method::SetSCPassword, [state](SimDriver& s) {
        if (state->SCPasswordBroken) {
            s.SetResultText("Значение SimSCPassword не является целым числом");
            return code::InvalidParameter;
        }
        const PropertyBag& p = s.Props();
        if (state->SCPassword && p.Int(prop::SCPassword) != *state->SCPassword)
            return WrongPassword;
        const int32_t next = p.Int(prop::NewSCPassword);
        if (next < 0 || next > MaxSCPassword)
            return code::InvalidParameter;
        state->SCPassword = next;
        return code::Ok;
    });
}

void ClearTotals(SimSessionModel& m)
{
    m.Session = {};
    m.Receipt = {};
    m.Cash = Currency();
    m.DocumentsTotal = 0;
    m.ReceiptsTotal = 0;
    m.ZReports = 0;
}

void InstallResets(SimDriver& sim, const SessionModel& model)
{
    // The technological reset: tables to their defaults, totals cleared.
    sim.Handle(method::ResetSettings, [model](SimDriver& s) {
        if (SessionOpen(s.Props()))
            return SessionIsOpen;
        ClearTotals(*model);
        return s.Work(method::InitTable);
    });
    sim.Handle(method::ResetSummary, [model](SimDriver& s) {
        if (SessionOpen(s.Props()))
            return SessionIsOpen;
        ClearTotals(*model);
        return code::Ok;
    });
    // The simulated register keeps nothing in an EEPROM of its own.
    sim.Handle(method::InitEEPROM, [](SimDriver&) { return code::Ok; });
    // The register drops the link as it restarts: its answer comes before,
    // and the next command connects again.
    sim.HandleLocal(method::RebootKKT, [](SimDriver& s) {
        s.SetConnected(false);
        return code::Ok;
    });
}

} // namespace

void InstallService(SimDriver& sim, const SessionModel& model)
{
    auto state = std::make_shared<ServiceState>();
    InstallClock(sim, state);
    InstallProgramming(sim, state);
    InstallResets(sim, model);
    InstallReceiptDB(sim, model, [state] { return FromSeconds(state->Now()); });
}

} // namespace kelvo
