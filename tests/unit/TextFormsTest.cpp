/*
 * Checks the text forms of numbers, durations, dates and locale names, mostly with tables of
 * inputs and expected results. The table loops set a scoped trace, so a failure names the row that
 * broke. Dates and durations share one tick scale: calendar fields go to ticks and back, and the
 * difference of two tick counts is written as a duration. A round trip through four cultures ties
 * date formatting to parsing. The last two tests change the process environment and rely on a
 * fixture that restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/TextForms.h"

namespace platform {

// Internal linkage: other test files may print DateTime their own way.
static void PrintTo(const DateTime& t, std::ostream* os) {
    *os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':' << t.second
        << '+' << t.fractionTicks;
}

namespace {

struct FloatCase {
    float value;
    const char* text;
};

// The value is rounded to seven significant digits first, and the exponent of the rounded number
// picks the form: -4 to 6 is written out, beyond that it is scientific. 9.9999999e-5f rounds to
// 1.000000E-04 and so gives "0.0001", while 1e-5f gives "1E-05". Trailing zeros are dropped, and
// negative zero loses its sign.
TEST(TextFormsGeneral, SevenSignificantDigitsFixedOrScientific) {
    const FloatCase cases[] = {
        {3.0f, "3"},
        {0.75f, "0.75"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {0.44f, "0.44"},
        {450.0f, "450"},
        {7.8567f, "7.8567"},
        {1e6f, "1000000"},
        {1234567.5f, "1234568"},
        {1.0000001f, "1"},
        {1e7f, "1E+07"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {123456789.0f, "1.234568E+08"},
        {1e-5f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {0.0001f, "0.0001"},
        {9.9999999e-5f, "0.0001"},
        {-1.5e-7f, "-1.5E-07"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {-std::numeric_limits<float>::max(), "-3.402823E+38"},
        {-2.5f, "-2.5"},
        {9999999.5f, "1E+07"},  // rounding carries into a new exponent
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatGeneral(c.value), c.text);
    }
}

// Culture changes the separator alone; the exponent keeps its E+07 form.
TEST(TextFormsGeneral, DecimalSeparatorFollowsCulture) {
    EXPECT_EQ(FormatGeneral(0.75f, Culture::Invariant), "0.75");
    EXPECT_EQ(FormatGeneral(0.75f, Culture::EnUS), "0.75");
    EXPECT_EQ(FormatGeneral(0.75f, Culture::RuRU), "0,75");
    EXPECT_EQ(FormatGeneral(0.75f, Culture::UkUA), "0,75");
    EXPECT_EQ(FormatGeneral(-12345678.0f, Culture::RuRU), "-1,234568E+07");
    EXPECT_EQ(FormatGeneral(450.0f, Culture::UkUA), "450");  // no separator without a fraction
}

// Halves go away from zero in the second rounding, so 2.5 gives 3 and -2.5 gives -3. Digits past
// the seventh become zeros: 123456789.0f is stored as 123456792 and gives "123456800". A negative
// value that rounds to zero loses its minus sign.
TEST(TextFormsWhole, RoundsToSevenDigitsThenToUnits) {
    const FloatCase cases[] = {
        {10.000001f, "10"},
        {99.99999f, "100"},
        {2.5f, "3"},
        {-2.5f, "-3"},
        {0.49999997f, "1"},  // 0.5 at seven digits, then away from zero
        {0.4f, "0"},
        {0.05f, "0"},
        {123456789.0f, "123456800"},
        {9999999.5f, "10000000"},
        {-0.4f, "0"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {7.0f, "7"},
        {std::numeric_limits<float>::max(), "340282300000000000000000000000000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatWhole(c.value), c.text);
    }
}

// Ten million ticks make a second, so one tick is 100 nanoseconds.
constexpr int64_t kTicksPerMs = 10'000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Days appear when there are any, and the fraction, if not zero, has seven digits. The sign covers
// the whole span: minus 25 hours 30 minutes gives "-1.01:30:00". The lowest int64_t is listed
// because its magnitude is one more than the type can hold, so plain negation would overflow.
TEST(TextFormsDuration, ConstantForm) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {1, "00:00:00.0000001"},
        {-1, "-00:00:00.0000001"},
        {kTicksPerDay + 2 * kTicksPerHour + 3 * kTicksPerMinute + 4 * kTicksPerSecond + 5 * kTicksPerMs,
         "1.02:03:04.0050000"},
        {-(25 * kTicksPerHour + 30 * kTicksPerMinute), "-1.01:30:00"},
        {123 * kTicksPerDay, "123.00:00:00"},
        {23 * kTicksPerHour + 59 * kTicksPerMinute + 59 * kTicksPerSecond, "23:59:59"},
        {std::numeric_limits<int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDuration(c.ticks), c.text);
    }
}

// From 5 March to 22 December is 292 days, and from 07:04:09 to 22:21:35 is 15:17:26. Swapping the
// operands may change the sign alone.
TEST(TextFormsDuration, DifferenceOfTwoDateTimes) {
    const DateTime early{2026, 3, 5, 7, 4, 9};
    const DateTime late{2026, 12, 22, 22, 21, 35};
    EXPECT_EQ(FormatDuration(ToTicks(late) - ToTicks(early)), "292.15:17:26");
    EXPECT_EQ(FormatDuration(ToTicks(early) - ToTicks(late)), "-292.15:17:26");
    // Across a leap day and a year end.
    EXPECT_EQ(FormatDuration(ToTicks({2024, 3, 1, 1, 0, 0}) - ToTicks({2024, 2, 28, 23, 0, 0})), "1.02:00:00");
    EXPECT_EQ(FormatDuration(ToTicks({2027, 1, 1, 0, 0, 0}) - ToTicks({2026, 12, 31, 23, 59, 59, 9'999'999})),
              "00:00:00.0000001");
}

// Tick zero is the first midnight of year 1. 1 January 1970 lies 719,162 days later, and at
// 864,000,000,000 ticks a day that gives the expected 621,355,968,000,000,000.
TEST(TextFormsDateTime, TicksMatchTheCalendar) {
    EXPECT_EQ(ToTicks({1, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(ToTicks({1970, 1, 1, 0, 0, 0}), 621'355'968'000'000'000);
    EXPECT_EQ(ToTicks({2000, 1, 1, 0, 0, 0}), 630'822'816'000'000'000);
    EXPECT_EQ(ToTicks({9999, 12, 31, 23, 59, 59, 9'999'999}), 3'155'378'975'999'999'999);
    // The round trip covers both ends of the range, leap days in 1600 and 2024, the day after 28
    // February 1900, and small tick counts that must survive.
    const DateTime samples[] = {
        {1, 1, 1, 0, 0, 0},          {1600, 2, 29, 12, 0, 0},       {1900, 3, 1, 0, 0, 1},
        {2024, 2, 29, 23, 59, 59, 1}, {2026, 12, 22, 22, 21, 35, 42}, {9999, 12, 31, 23, 59, 59, 9'999'999},
    };
    for (const auto& t : samples) {
        // PrintToString finds the PrintTo above by argument-dependent lookup, which is why that
        // function sits in the namespace of DateTime.
        SCOPED_TRACE(::testing::PrintToString(t));
        EXPECT_EQ(FromTicks(ToTicks(t)), t);
    }
}

// Each false case breaks a single field. 1900 divides by 100 but not by 400, so it has no 29
// February; 2000 divides by 400 and has one.
TEST(TextFormsDateTime, ValidityOfFields) {
    EXPECT_TRUE(IsValid({2024, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValid({2026, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValid({1900, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(IsValid({2000, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(IsValid({2026, 4, 31, 0, 0, 0}));
    EXPECT_FALSE(IsValid({2026, 13, 1, 0, 0, 0}));
    EXPECT_FALSE(IsValid({0, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(IsValid({2026, 1, 1, 24, 0, 0}));
    EXPECT_FALSE(IsValid({2026, 1, 1, 0, 0, 0, kTicksPerSecond}));
}

// This reads the real clock, so a machine set to a year before 2024 fails here.
TEST(TextFormsDateTime, LocalNowIsAValidTime) {
    DateTime now = LocalNow();
    EXPECT_TRUE(IsValid(now)) << ::testing::PrintToString(now);
    EXPECT_GE(now.year, 2024);
}

// Invariant pads month, day and hour; EnUS pads none of them; RuRU and UkUA pad day and month but
// not the hour. The early date shows this, as the late one has two digits throughout.
TEST(TextFormsDateTime, FormatPerCulture) {
    struct Case {
        Culture culture;
        const char* late;   // 2026-12-22 22:21:35
        const char* early;  // 2026-03-05 07:04:09
    };
    const Case cases[] = {
        {Culture::Invariant, "12/22/2026 22:21:35", "03/05/2026 07:04:09"},
        {Culture::EnUS, "12/22/2026 10:21:35 PM", "3/5/2026 7:04:09 AM"},
        {Culture::RuRU, "22.12.2026 22:21:35", "05.03.2026 7:04:09"},
        {Culture::UkUA, "22.12.2026 22:21:35", "05.03.2026 7:04:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CultureName(c.culture));
        EXPECT_EQ(FormatDateTime({2026, 12, 22, 22, 21, 35}, c.culture), c.late);
        EXPECT_EQ(FormatDateTime({2026, 3, 5, 7, 4, 9, 1234}, c.culture), c.early);  // fraction not written
    }
    // Hours 0 and 12 are both written as 12, and the marker alone tells midnight from noon.
    EXPECT_EQ(FormatDateTime({2026, 1, 1, 0, 5, 0}, Culture::EnUS), "1/1/2026 12:05:00 AM");
    EXPECT_EQ(FormatDateTime({2026, 1, 1, 12, 5, 0}, Culture::EnUS), "1/1/2026 12:05:00 PM");
    EXPECT_EQ(FormatDateTime({33, 1, 1, 0, 0, 0}, Culture::RuRU), "01.01.0033 0:00:00");
}

// The samples carry no fraction because the text drops it, and one that had it would not compare
// equal. Midnight and noon check that 12 turns back into 0 with AM and stays 12 with PM.
TEST(TextFormsDateTime, ParseGivesBackWhatFormatWrote) {
    const DateTime samples[] = {
        {2026, 12, 22, 22, 21, 35}, {2026, 3, 5, 7, 4, 9}, {2024, 2, 29, 0, 0, 0}, {2026, 1, 1, 12, 0, 0},
        {2026, 6, 30, 23, 59, 59},  {1, 1, 1, 0, 0, 0},    {9999, 12, 31, 11, 59, 59},
    };
    for (Culture c : {Culture::Invariant, Culture::EnUS, Culture::RuRU, Culture::UkUA}) {
        for (const auto& t : samples) {
            std::string text = FormatDateTime(t, c);
            SCOPED_TRACE(CultureName(c) + " " + text);
            EXPECT_EQ(ParseDateTime(text, c), std::optional<DateTime>(t));
        }
    }
}

// The culture fixes the order of day and month, not the separator: "05.03.2026" is 3 May under
// EnUS in spite of its dots, though RuRU writes 5 March that way. A missing time is read as
// midnight, and missing seconds as zero.
TEST(TextFormsDateTime, ParseAcrossCultures) {
    const std::optional<DateTime> mayThird = DateTime{2026, 5, 3, 7, 4, 9};
    EXPECT_EQ(ParseDateTime("05.03.2026 7:04:09", Culture::EnUS), mayThird);
    EXPECT_EQ(ParseDateTime("05.03.2026 7:04:09", Culture::Invariant), mayThird);
    EXPECT_EQ(ParseDateTime("05-03-2026 7:04:09 am", Culture::Invariant), mayThird);
    EXPECT_EQ(ParseDateTime("5/3/2026 7:04:09", Culture::EnUS), mayThird);
    EXPECT_EQ(ParseDateTime("  12/22/2026 10:21:35PM\n", Culture::EnUS), (DateTime{2026, 12, 22, 22, 21, 35}));
    EXPECT_EQ(ParseDateTime("12/22/2026", Culture::EnUS), (DateTime{2026, 12, 22, 0, 0, 0}));
    EXPECT_EQ(ParseDateTime("22.12.2026 22:21", Culture::RuRU), (DateTime{2026, 12, 22, 22, 21, 0}));

    // The last three texts hold a possible date with the day first, so the marker or the separator
    // by itself must cause the refusal.
    for (Culture c : {Culture::RuRU, Culture::UkUA}) {
        SCOPED_TRACE(CultureName(c));
        EXPECT_EQ(ParseDateTime("12/22/2026 10:21:35 PM", c), std::nullopt);
        EXPECT_EQ(ParseDateTime("3/5/2026 7:04:09 AM", c), std::nullopt);
        EXPECT_EQ(ParseDateTime("22.12.2026 10:21:35 PM", c), std::nullopt);
        EXPECT_EQ(ParseDateTime("22/12/2026 22:21:35", c), std::nullopt);
        EXPECT_EQ(ParseDateTime("22-12-2026 22:21:35", c), std::nullopt);
    }
}

// Nothing is clamped or carried over: 23:60 does not become midnight. With a marker the hour runs
// from 1 to 12, which rules out both 13 PM and 0 AM.
TEST(TextFormsDateTime, ParseRefusesMalformedOrImpossible) {
    struct Case {
        Culture culture;
        const char* text;
    };
    // The shape is as strict as the values: two equal separators, four year digits and a space
    // before the time. Month 13 is refused, not reread as a day.
    const Case cases[] = {
        {Culture::EnUS, "2/30/2026 1:00:00 AM"},  {Culture::RuRU, "30.02.2026 1:00:00"},
        {Culture::RuRU, "29.02.2026 1:00:00"},    {Culture::Invariant, "13/01/2026 00:00:00"},
        {Culture::Invariant, "00/01/2026 00:00:00"}, {Culture::RuRU, "01.01.2026 25:00:00"},
        {Culture::RuRU, "01.01.2026 24:00:00"},   {Culture::RuRU, "01.01.2026 23:60:00"},
        {Culture::RuRU, "01.01.2026 23:00:60"},   {Culture::EnUS, "1/1/2026 13:00:00 PM"},
        {Culture::EnUS, "1/1/2026 0:30:00 AM"},   {Culture::EnUS, "1/1/2026 1:00:00 XM"},
        {Culture::Invariant, "01/01/0000 00:00:00"}, {Culture::Invariant, "01/01/26 00:00:00"},
        {Culture::Invariant, "01/01/20266 00:00:00"}, {Culture::Invariant, "01/01-2026 00:00:00"},
        {Culture::Invariant, "01/01/2026 00:00:00 extra"}, {Culture::Invariant, "01/01/202600:00:00"},
        {Culture::Invariant, "01/01/2026 00:"},   {Culture::Invariant, "01/01/2026 00:00:"},
        {Culture::Invariant, "001/01/2026"},      {Culture::Invariant, ""},
        {Culture::RuRU, "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CultureName(c.culture) + " '" + c.text + "'");
        EXPECT_EQ(ParseDateTime(c.text, c.culture), std::nullopt);
    }
}

// Overflow has to be judged by value and not by length, since a long run of leading zeros still
// gives 1. INT32_MIN is listed because its magnitude does not fit in int32_t.
TEST(TextFormsParseInt, AcceptsPlainSignedDecimals) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {" 42 ", 42},          {"\t-7\n", -7},  {"+5", 5},           {"00012", 12},
        {"-2147483648", INT32_MIN}, {"2147483647", INT32_MAX}, {"\v\f\r0\r", 0}, {"-0", 0},
        {"0000000000000000000001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInt(c.text), std::optional<int32_t>(c.value));
    }
}

// The no-break space is two bytes in UTF-8 and does not count as a blank; its literal is split
// because the hex escape would otherwise swallow the 5. The longest number exceeds 64 bits, where
// a wrapped sum could pass for a valid value.
TEST(TextFormsParseInt, RefusesAnythingElse) {
    const char* cases[] = {
        "",    " \t ", "12a", "1 2", "1,000", "1.0",        "0x10",        "1e3",           "+-1",
        "- 1", "1-",   "+",   "-",   "\xC2\xA0" "5", "2147483648", "-2147483649", "99999999999999999999",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("'") + text + "'");
        EXPECT_EQ(ParseInt(text), std::nullopt);
    }
}

// Language and region must both match, in either letter case, while what follows a dot or an at
// sign is ignored. Hence "ru" alone gives Invariant.
TEST(TextFormsCulture, FromLocaleName) {
    struct Case {
        const char* name;
        Culture culture;
    };
    const Case cases[] = {
        {"en_US.UTF-8", Culture::EnUS}, {"en-US", Culture::EnUS},       {"en_US", Culture::EnUS},
        {"EN_us.utf8", Culture::EnUS},  {"ru_RU.UTF-8", Culture::RuRU}, {"ru-RU", Culture::RuRU},
        {"uk_UA.UTF-8", Culture::UkUA}, {"uk_UA@euro", Culture::UkUA},  {"C", Culture::Invariant},
        {"POSIX", Culture::Invariant},  {"", Culture::Invariant},       {"C.UTF-8", Culture::Invariant},
        {"de_DE.UTF-8", Culture::Invariant}, {"en_GB.UTF-8", Culture::Invariant}, {"ru", Culture::Invariant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CultureFromLocaleName(c.name), c.culture);
    }
    EXPECT_EQ(CultureName(Culture::Invariant), "invariant");
    EXPECT_EQ(CultureName(Culture::EnUS), "en-US");
    EXPECT_EQ(CultureName(Culture::RuRU), "ru-RU");
    EXPECT_EQ(CultureName(Culture::UkUA), "uk-UA");
}

// Clears the locale variables for a test and puts back what the process had.
class TextFormsEnvironment : public ::testing::Test {
protected:
    // TearDown pairs this list with saved_ by index. A variable that a test sets but this list
    // lacks would leak into later tests.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"};

    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The text is copied because the pointer from getenv may become invalid once the
            // environment changes. An empty optional means unset, which is kept apart from set but
            // empty.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    std::vector<std::optional<std::string>> saved_;
};

// The settings build up from line to line, so their order matters: LANG is overridden by LC_TIME,
// and LC_TIME by LC_ALL.
TEST_F(TextFormsEnvironment, CultureFromFirstNonEmptyVariable) {
    EXPECT_EQ(CultureFromEnvironment(), Culture::Invariant);
    Set("LANG", "uk_UA.UTF-8");
    EXPECT_EQ(CultureFromEnvironment(), Culture::UkUA);
    Set("LC_TIME", "ru_RU.UTF-8");
    EXPECT_EQ(CultureFromEnvironment(), Culture::RuRU);
    Set("LC_ALL", "");
    EXPECT_EQ(CultureFromEnvironment(), Culture::RuRU);  // empty counts as unset
    Set("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(CultureFromEnvironment(), Culture::EnUS);
    // "C" is not empty, so the search ends here and does not reach the ru_RU still held by
    // LC_TIME.
    Set("LC_ALL", "C");
    EXPECT_EQ(CultureFromEnvironment(), Culture::Invariant);
    Set("LC_MESSAGES", "ru_RU.UTF-8");  // not a variable the date form looks at
    Set("LC_ALL", "");
    Set("LC_TIME", "");
    EXPECT_EQ(CultureFromEnvironment(), Culture::UkUA);
}

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. The result is the language part in lower case,
// or "en" when nothing is set or the deciding value is C or POSIX.
TEST_F(TextFormsEnvironment, SystemLanguageFromFirstNonEmptyVariable) {
    EXPECT_EQ(SystemLanguageFromEnvironment(), "en");
    Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "de");
    Set("LC_MESSAGES", "ru_RU.UTF-8");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "ru");
    Set("LC_ALL", "uk_UA.UTF-8");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "uk");
    // LANGUAGE may hold a list separated by colons, and the first entry decides.
    Set("LANGUAGE", "fr_FR:de");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "fr");
    Set("LANGUAGE", "");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "uk");
    Set("LC_ALL", "C");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "en");
    Set("LC_ALL", "POSIX");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "en");
    Set("LC_ALL", "C.UTF-8");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "en");
    Set("LC_ALL", "");
    Set("LC_MESSAGES", "");
    Set("LANG", "PT-br");
    EXPECT_EQ(SystemLanguageFromEnvironment(), "pt");
}

}  // namespace
}  // namespace platform
