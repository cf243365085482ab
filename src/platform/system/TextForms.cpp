/*
 * Writes floats, time spans and dates as text in a culture's form, and reads dates and whole
 * numbers back. The float forms share RoundTo7, which reduces a value to seven decimal digits and
 * an exponent; from there they work on digit characters, so no binary rounding comes in later. The
 * readers take a view of the trimmed text and shorten it from the front as each part is accepted.
 * Text left over or a value out of range gives an empty result, not a partial one.
 */
#include "platform/system/TextForms.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace platform {
namespace {

constexpr int kDigits = 7;  // significant digits a float carries in these forms

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
// The white space the integer and date forms allow around themselves: U+0009..U+000D and U+0020.
bool IsBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Returns a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// |v| rounded to 7 significant digits, half away from zero: digits[0].digits[1..6] x 10^exponent.
struct Rounded {
    bool negative = false;
    bool zero = false;
    std::string digits;
    int exponent = 0;
};

// Adds one to a string of decimal digits; false when it carried out of the first digit.
bool IncrementDigits(std::string& digits) {
    // Works from the last digit back: "129" becomes "130". "999" becomes "000" with false, and the
    // caller has to put the leading 1 in front.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

Rounded RoundTo7(float v) {
    Rounded r;
    r.negative = std::signbit(v);
    if (v == 0.0f) {
        r.zero = true;
        r.digits.assign(kDigits, '0');
        return r;
    }
    // Every float is exact in a double, and 120 digits hold its whole decimal expansion, so the
    // eighth digit alone decides the rounding without a second rounding creeping in.
    char buf[192];
    // One digit, the point, 120 decimals and an exponent of at most four characters come to 126,
    // so the 192 bytes suffice and the result's error code needs no check.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(v)),
                             std::chars_format::scientific, 120);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));  // d.ddd...e+XX
    size_t e = s.find('e');
    int exponent = 0;
    // The exponent is written with a sign and at least two digits, so its digits begin two places
    // after the 'e': "e-05" reads as 5 and is negated below.
    for (size_t i = e + 2; i < s.size(); ++i) exponent = exponent * 10 + (s[i] - '0');
    if (s[e + 1] == '-') exponent = -exponent;

    std::string digits(1, s[0]);
    // Skips the point at s[1]. 16777216 gives "16777216" here; its eighth digit 6 rounds the first
    // seven up to "1677722".
    digits.append(s.substr(2, kDigits));  // eight significant digits
    bool up = digits[kDigits] >= '5';
    digits.resize(kDigits);
    if (up && !IncrementDigits(digits)) {
        // All seven digits were 9, so the value moves up a power of ten. The float nearest 0.01 is
        // 9.9999997...e-03: it becomes "1000000" with exponent -2 and prints as "0.01".
        digits = "1" + std::string(kDigits - 1, '0');
        ++exponent;
    }
    r.digits = digits;
    r.exponent = exponent;
    return r;
}

std::string SpecialValue(float v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// Pads with zeros on the left but never cuts: a value longer than the width is written in full.
// The buffer holds the 20 digits of the largest 64-bit value.
void AppendPadded(std::string& out, uint64_t value, int width) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(res.ptr - buf); n < width; ++n) out += '0';
    out.append(buf, res.ptr);
}

// Reads minDigits..maxDigits decimal digits; fails when fewer or more are there.
bool ReadNumber(std::string_view& s, size_t minDigits, size_t maxDigits, int& out) {
    size_t n = 0;
    while (n < s.size() && IsDigit(s[n])) ++n;
    // The whole run of digits was counted, so "123" with a maximum of 2 fails and is not read as
    // 12 with a 3 left over. On failure the view is left as it was.
    if (n < minDigits || n > maxDigits) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) out = out * 10 + (s[i] - '0');
    s.remove_prefix(n);
    return true;
}

bool ReadChar(std::string_view& s, char ch) {
    if (s.empty() || s.front() != ch) return false;
    s.remove_prefix(1);
    return true;
}

// The count lets a caller insist on at least one blank.
size_t SkipBlanks(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && IsBlank(s[n])) ++n;
    s.remove_prefix(n);
    return n;
}

bool UsesMonthFirst(Culture c) { return c == Culture::Invariant || c == Culture::EnUS; }

}  // namespace

std::string FormatGeneral(float v, Culture c) {
    if (!std::isfinite(v)) return SpecialValue(v);
    Rounded r = RoundTo7(v);
    if (r.zero) return "0";  // -0 too
    // Drops trailing zeros. The first digit of a non-zero value is not 0, so at least one digit
    // remains.
    size_t n = r.digits.find_last_not_of('0') + 1;
    const std::string_view digits(r.digits.data(), n);
    const char sep = DecimalSeparator(c);
    const int e = r.exponent;

    std::string out = r.negative ? "-" : "";
    // Exponents -4 to 6 are written plainly, others in E form: 1234567 stays as it is, 10000000
    // becomes "1E+07", and 0.00001 becomes "1E-05".
    if (e > -5 && e < 7) {
        if (e >= 0) {
            size_t whole = static_cast<size_t>(e) + 1;
            // Places beyond the kept digits are zeros: 1500 has digits "15" and exponent 3, so two
            // zeros follow.
            for (size_t i = 0; i < whole; ++i) out += i < n ? digits[i] : '0';
            if (n > whole) {
                out += sep;
                out.append(digits.substr(whole));
            }
        } else {
            out += '0';
            out += sep;
            // For 0.03125 the exponent is -2, so one zero stands between the separator and "3125".
            out.append(static_cast<size_t>(-e - 1), '0');
            out.append(digits);
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += sep;
        out.append(digits.substr(1));
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    AppendPadded(out, static_cast<uint64_t>(e < 0 ? -e : e), 2);
    return out;
}

// Rounds twice, first to seven digits and then to a whole number, half away from zero both times:
// 2.5 gives "3" and -2.5 gives "-3".
std::string FormatWhole(float v) {
    if (!std::isfinite(v)) return SpecialValue(v);
    Rounded r = RoundTo7(v);
    std::string whole = "0";
    const int e = r.exponent;
    if (r.zero || e < -1) {
        whole = "0";  // below 0.1 after the first rounding
    } else if (e == -1) {
        // The first digit is the tenths here, so 0.5 gives "1" and 0.4 gives "0".
        whole = r.digits[0] >= '5' ? "1" : "0";
    } else {
        // Digits past the seventh are zeros: the first rounding dropped them.
        whole.clear();
        // 12345678 was rounded to digits "1234568" with exponent 7, so it is written as
        // "12345680".
        for (int i = 0; i <= e; ++i) whole += i < kDigits ? r.digits[static_cast<size_t>(i)] : '0';
        // The first digit after the point decides. For 9.5, "9" turns into "0" with a carry, and
        // the 1 put in front makes "10".
        if (e + 1 < kDigits && r.digits[static_cast<size_t>(e) + 1] >= '5' && !IncrementDigits(whole))
            whole.insert(whole.begin(), '1');
    }
    if (whole == "0") return whole;  // a negative value that rounds away is plain 0
    return r.negative ? "-" + whole : whole;
}

// Days and fraction appear only when they are not zero, and the fraction then has all seven
// digits. 900615000000 ticks are one day and 3661.5 seconds: "1.01:01:01.5000000".
std::string FormatDuration(int64_t ticks) {
    // Unsigned magnitude so that the most negative span does not overflow.
    uint64_t mag = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    const uint64_t perSecond = kTicksPerSecond;
    uint64_t days = mag / kTicksPerDay;
    uint64_t rest = mag % kTicksPerDay;
    uint64_t seconds = rest / perSecond;
    uint64_t fraction = rest % perSecond;

    std::string out = ticks < 0 ? "-" : "";
    if (days != 0) {
        AppendPadded(out, days, 1);
        out += '.';
    }
    AppendPadded(out, seconds / 3600, 2);
    out += ':';
    AppendPadded(out, seconds / 60 % 60, 2);
    out += ':';
    AppendPadded(out, seconds % 60, 2);
    if (fraction != 0) {
        out += '.';
        AppendPadded(out, fraction, 7);
    }
    return out;
}

std::string FormatDateTime(const DateTime& t, Culture c) {
    std::string out;
    // A negative field is written as 0; cast to unsigned it would become a number of 20 digits.
    auto num = [&out](int value, int width) { AppendPadded(out, static_cast<uint64_t>(value < 0 ? 0 : value), width); };
    switch (c) {
        case Culture::EnUS: {
            num(t.month, 1);
            out += '/';
            num(t.day, 1);
            out += '/';
            num(t.year, 4);
            out += ' ';
            int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;  // 12 AM is midnight, 12 PM noon
            num(h12, 1);
            out += ':';
            num(t.minute, 2);
            out += ':';
            num(t.second, 2);
            out += t.hour < 12 ? " AM" : " PM";
            break;
        }
        case Culture::RuRU:
        case Culture::UkUA:
            num(t.day, 2);
            out += '.';
            num(t.month, 2);
            out += '.';
            num(t.year, 4);
            out += ' ';
            num(t.hour, 1);
            out += ':';
            num(t.minute, 2);
            out += ':';
            num(t.second, 2);
            break;
        case Culture::Invariant:
            num(t.month, 2);
            out += '/';
            num(t.day, 2);
            out += '/';
            num(t.year, 4);
            out += ' ';
            num(t.hour, 2);
            out += ':';
            num(t.minute, 2);
            out += ':';
            num(t.second, 2);
            break;
    }
    return out;
}

std::optional<DateTime> ParseDateTime(const std::string& text, Culture c) {
    std::string_view s = Trim(text);
    const bool monthFirst = UsesMonthFirst(c);

    int first = 0, second = 0;
    DateTime t{};
    // Whether this number is the month or the day depends on the culture, so it is assigned later.
    // The check for an empty rest protects s.front() below.
    if (!ReadNumber(s, 1, 2, first) || s.empty()) return std::nullopt;
    const char sep = s.front();
    const std::string_view allowed = monthFirst ? "./-" : ".";
    if (allowed.find(sep) == std::string_view::npos) return std::nullopt;
    s.remove_prefix(1);
    // The second separator must be the same as the first, so "3/5-2026" fails, and the year needs
    // exactly four digits.
    if (!ReadNumber(s, 1, 2, second) || !ReadChar(s, sep) || !ReadNumber(s, 4, 4, t.year))
        return std::nullopt;
    t.month = monthFirst ? first : second;
    t.day = monthFirst ? second : first;

    // A date alone is accepted and means midnight, since the time fields start at zero.
    if (!s.empty()) {
        // The date and the time stand apart.
        if (SkipBlanks(s) == 0) return std::nullopt;
        if (!ReadNumber(s, 1, 2, t.hour) || !ReadChar(s, ':') || !ReadNumber(s, 1, 2, t.minute))
            return std::nullopt;
        // Seconds may be left out, but a second colon must be followed by digits: "12:30" reads,
        // "12:30:" does not.
        if (ReadChar(s, ':') && !ReadNumber(s, 1, 2, t.second)) return std::nullopt;
        SkipBlanks(s);
        if (!s.empty()) {
            if (!monthFirst || s.size() != 2 || (s[1] != 'M' && s[1] != 'm')) return std::nullopt;
            bool am = s[0] == 'A' || s[0] == 'a';
            bool pm = s[0] == 'P' || s[0] == 'p';
            // With AM or PM the hour must be 1 to 12, so "13:00 PM" and "0:30 AM" fail. Then 12:30
            // AM becomes 0:30, while 12:30 PM stays 12:30.
            if ((!am && !pm) || t.hour < 1 || t.hour > 12) return std::nullopt;
            if (am && t.hour == 12) t.hour = 0;
            if (pm && t.hour != 12) t.hour += 12;
        }
    }
    // The steps above check only the shape; a date such as 2/30/2026 gets this far and fails here.
    if (!IsValid(t)) return std::nullopt;
    return t;
}

std::optional<int32_t> ParseInt(const std::string& text) {
    std::string_view s = Trim(text);
    bool negative = false;
    // Takes one sign at most; in "+-5" the minus reaches the loop and fails as a non-digit.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // The magnitude stops growing once it is past any 32-bit value, so leading zeros and long
    // runs of digits cannot overflow it.
    const int64_t limit = negative ? 2'147'483'648LL : 2'147'483'647LL;
    int64_t value = 0;
    for (char ch : s) {
        if (!IsDigit(ch)) return std::nullopt;
        value = value * 10 + (ch - '0');
        // Checked after each digit, so the value never exceeds about ten times the limit, well
        // inside 64 bits. The limit is one higher for negatives: "-2147483648" is accepted,
        // "2147483648" is not.
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace platform
