#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/Culture.h"
#include "platform/system/DateTime.h"

namespace platform {

// The text forms that players see and that saved data holds. They follow fixed rules rather than
// the C library's locale, so the same value reads the same on every machine.

// General form with at most 7 significant digits: "0.75", "1234568", "1E+07", "-1.5E-07".
// Fixed point while the decimal exponent is in -4..6, scientific outside. NaN, Infinity, -Infinity.
std::string FormatGeneral(float v, Culture c = Culture::Invariant);

// Whole number after rounding to 7 significant digits, then to units, both half away from zero:
// 2.5 -> "3", 0.49999997 -> "1", 123456789 -> "123456800".
std::string FormatWhole(float v);

// Constant duration form [-][d.]hh:mm:ss[.fffffff] of a span in 100-ns ticks.
std::string FormatDuration(int64_t ticks);

// Short date, a blank, long time, in the culture's pattern. fractionTicks is not written.
//   invariant  MM/dd/yyyy HH:mm:ss
//   en-US      M/d/yyyy h:mm:ss tt
//   ru-RU, uk-UA  dd.MM.yyyy H:mm:ss
std::string FormatDateTime(const DateTime& t, Culture c);

// Reads what FormatDateTime writes. Invariant and en-US read month/day/year with '/', '.' or '-'
// and an optional AM/PM; ru-RU and uk-UA read day.month.year and no AM/PM. The time may be left
// out (midnight) and its seconds too. Nullopt when malformed or not a real date and time.
std::optional<DateTime> ParseDateTime(const std::string& text, Culture c);

// Signed decimal 32-bit integer with optional surrounding ASCII white space and one sign.
// Nullopt when anything else is there or it is out of range.
std::optional<int32_t> ParseInt(const std::string& text);

}  // namespace platform
