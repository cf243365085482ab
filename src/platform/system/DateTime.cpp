/*
 * Converts between calendar fields and a single count of 100-ns ticks, and reads the local clock
 * into the same fields. Both conversions pass through a day number counted from 1970, which
 * kDaysToUnixEpoch shifts so that tick 0 falls on 0001-01-01. ToTicks does not check its input, so
 * IsValid has to come first for fields from outside.
 */
#include "platform/system/DateTime.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kDaysToUnixEpoch = 719'162;

// Days since 1970-01-01 of a civil date, for any year (eras of 400 years repeat exactly).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;                                  // 0..399
    // With March as month 0, (153 * month + 2) / 5 gives the days before it: April is 155 / 5 =
    // 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // 0..365, from 1 March
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // 0..146096
    return era * 146'097 + doe - 719'468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719'468;
    int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    int64_t doe = z - era * 146'097;
    // Takes out the leap days first, so the last day of a leap cycle stays in its year: day 1460
    // gives 1459 / 365 = 3, not 4.
    int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where plain division rounds towards zero. Tick -1 thus falls in day -1, and
// FromTicks gets a time of day that is not negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const DateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.fractionTicks >= 0 &&
           t.fractionTicks < kTicksPerSecond;
}

int64_t ToTicks(const DateTime& t) {
    int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDaysToUnixEpoch;
    return days * kTicksPerDay + t.hour * kTicksPerHour + t.minute * kTicksPerMinute +
           t.second * kTicksPerSecond + t.fractionTicks;
}

DateTime FromTicks(int64_t ticks) {
    int64_t days = FloorDiv(ticks, kTicksPerDay);
    int64_t rest = ticks - days * kTicksPerDay;
    DateTime t{};
    CivilFromDays(days - kDaysToUnixEpoch, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / kTicksPerHour);
    t.minute = static_cast<int>(rest / kTicksPerMinute % 60);
    t.second = static_cast<int>(rest / kTicksPerSecond % 60);
    t.fractionTicks = rest % kTicksPerSecond;
    return t;
}

DateTime LocalNow() {
    using namespace std::chrono;
    auto sinceEpoch = system_clock::now().time_since_epoch();
    // Rounding down, not towards zero, keeps the fraction from going negative for a clock set
    // before 1970.
    auto whole = floor<seconds>(sinceEpoch);
    std::time_t secs = static_cast<std::time_t>(whole.count());
    std::tm local{};
    // Fills the caller's own struct, so threads asking for the time do not share a buffer.
    localtime_r(&secs, &local);
    DateTime t{};
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second still reads as a valid time
    t.fractionTicks = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(sinceEpoch - whole).count();
    return t;
}

}  // namespace platform
