#pragma once
// A date and time as days since 30 December 1899 (the fraction is the time
// of day). Before that day the integral part counts back and the fraction
// still counts forward from midnight: -1.25 is 29 December 1899, 06:00.

#include <cstdint>

struct TDateTime {
    double Value = 0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double value) : Value(value) {}
    constexpr bool operator==(const TDateTime&) const = default;
};

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Raises EConvertError for an invalid date or time.
TDateTime EncodeDateTime(const TDateTimeParts& parts);
TDateTimeParts DecodeDateTime(TDateTime value);

// Whole days since 30 December 1899 of a calendar date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day);
