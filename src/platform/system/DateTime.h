#pragma once
#include <cstdint>

namespace platform {

// A calendar date and wall-clock time, proleptic Gregorian, with no time zone attached.
// fractionTicks is the part of a second in 100-ns ticks, 0..9999999.
struct DateTime {
    int year, month, day, hour, minute, second;
    int64_t fractionTicks = 0;

    bool operator==(const DateTime&) const = default;
};

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
// True when every field is in range: year 1..9999, a real day of the month, 0..23:59:59.
bool IsValid(const DateTime& t);

// 100-ns ticks since 0001-01-01 00:00:00. Fields are taken as given; check IsValid first.
int64_t ToTicks(const DateTime& t);
DateTime FromTicks(int64_t ticks);

// The machine's local wall-clock time now, down to the clock's resolution.
DateTime LocalNow();

}  // namespace platform
