/*
 * Converts between calendar fields and a day number with a time fraction. UnixDays and
 * CivilFromUnixDays are inverse integer calculations around 1970, and kEpochUnixDays shifts them
 * to the base day of TDateTime. Encoding checks the fields before it calculates, while decoding
 * limits the day number and rounds the time to whole milliseconds.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"

#include <cmath>

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (counted in 400-year eras).
int64_t UnixDays(int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so the leap day comes last and one formula gives the days
    // before each month. 1 January 1970 thus falls in 1969: era 4, year 369, day 306, together
    // 719468 days, which the return line takes off.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromUnixDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

const int64_t kEpochUnixDays = UnixDays(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

// Takes the date as it stands; EncodeDateTime checks month and day before calling it.
int64_t DaysFromCivil(int year, int month, int day)
{
    return UnixDays(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochUnixDays;
}

TDateTime EncodeDateTime(const TDateTimeParts& p)
{
    // The month is tested before DaysInMonth uses it as an index.
    if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1
        || p.Day > DaysInMonth(p.Year, p.Month))
        throw EConvertError("Invalid argument to date encode");
    if (p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59
        || p.Millisecond < 0 || p.Millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    const double days = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day));
    const double time =
        static_cast<double>(((p.Hour * 60 + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond) / kMsPerDay;
    // Before the base day the time is subtracted: 06:00 is 21600000 / 86400000 = 0.25, so day -1
    // becomes -1.25.
    return TDateTime(days >= 0 ? days + time : days - time);
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    // The bound keeps the integer casts below in range and lies above 2958465, the last day of the
    // year 9999.
    if (!std::isfinite(value.Value) || std::fabs(value.Value) > 3.0e6)
        throw EConvertError("Invalid date and time value");
    const double whole = std::trunc(value.Value);
    int64_t ms = static_cast<int64_t>(std::llround(std::fabs(value.Value - whole) * kMsPerDay));
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= kMsPerDay) { // rounding carried into the next day
        ms -= kMsPerDay;
        days += value.Value >= 0 ? 1 : -1;
    }
    TDateTimeParts p;
    CivilFromUnixDays(days + kEpochUnixDays, p.Year, p.Month, p.Day);
    p.Millisecond = static_cast<int>(ms % 1000);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Hour = static_cast<int>(ms / 3600000);
    return p;
}
