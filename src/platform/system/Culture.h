#pragma once
#include <string>

namespace platform {

// The cultures whose number and date forms the game writes and reads.
// Anything we do not know falls back to Invariant.
enum class Culture { Invariant, EnUS, RuRU, UkUA };

// "en_US.UTF-8" / "en-US" -> EnUS, "ru_RU..." -> RuRU, "uk_UA..." -> UkUA; "C", "POSIX", "" and
// anything else -> Invariant. Case does not matter.
Culture CultureFromLocaleName(const std::string& name);

// The culture of LC_ALL, then LC_TIME, then LANG: the first that is set and not empty.
Culture CultureFromEnvironment();

// "invariant", "en-US", "ru-RU", "uk-UA".
std::string CultureName(Culture c);

// The culture's decimal separator: ',' for ru-RU and uk-UA, '.' otherwise.
char DecimalSeparator(Culture c);

// The system's language as a lower-case code ("en", "ru", "uk", "de", ...), from LANGUAGE (first
// entry of its colon list), LC_ALL, LC_MESSAGES, LANG: the first that is not empty.
// "C", "POSIX", nothing set, or a name that holds no language -> "en".
std::string SystemLanguageFromEnvironment();

}  // namespace platform
