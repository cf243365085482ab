/*
 * Turns the locale variables of the process environment into one of the few cultures the game
 * knows, and separately into a bare language code. Both paths read through Env, which treats unset
 * and empty alike, and cut the name with SplitLocaleName. The culture path needs a known pair of
 * language and territory, while the language path keeps a code of two or three letters whatever it
 * is. Nothing is cached, so a later call sees a changed environment.
 */
#include "platform/system/Culture.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// ASCII only: the C library's case and class functions follow the process locale.
char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }
bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// A variable's value, or empty when it is not set.
std::string_view Env(const char* name) {
    // The view points into the environment's own storage, so use it before anything changes that
    // variable.
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

// The language and territory of a POSIX ("ll_TT.charset@modifier") or tag ("ll-TT") name, lower-case.
struct LocaleParts {
    std::string language, territory;
};

LocaleParts SplitLocaleName(std::string_view name) {
    // The charset goes first so that its dash is not taken for the separator: "C.UTF-8" becomes
    // "C", not the language "c.utf" with territory "8".
    size_t end = name.find_first_of(".@");
    if (end != std::string_view::npos) name = name.substr(0, end);
    LocaleParts parts;
    size_t cut = name.find_first_of("_-");
    std::string_view lang = name.substr(0, cut);
    std::string_view terr = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
    for (char ch : lang) parts.language += LowerAscii(ch);
    for (char ch : terr) parts.territory += LowerAscii(ch);
    return parts;
}

}  // namespace

Culture CultureFromLocaleName(const std::string& name) {
    LocaleParts p = SplitLocaleName(name);
    // Both halves must match: "en_GB" or a bare "uk" ends as Invariant.
    if (p.language == "en" && p.territory == "us") return Culture::EnUS;
    if (p.language == "ru" && p.territory == "ru") return Culture::RuRU;
    if (p.language == "uk" && p.territory == "ua") return Culture::UkUA;
    return Culture::Invariant;
}

Culture CultureFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        std::string_view v = Env(var);
        // The first non-empty variable settles it even when its name is unknown: LC_ALL=C gives
        // Invariant whatever LANG says.
        if (!v.empty()) return CultureFromLocaleName(std::string(v));
    }
    return Culture::Invariant;
}

std::string CultureName(Culture c) {
    switch (c) {
        case Culture::EnUS: return "en-US";
        case Culture::RuRU: return "ru-RU";
        case Culture::UkUA: return "uk-UA";
        case Culture::Invariant: break;
    }
    return "invariant";
}

char DecimalSeparator(Culture c) { return (c == Culture::RuRU || c == Culture::UkUA) ? ',' : '.'; }

std::string SystemLanguageFromEnvironment() {
    std::string_view chosen;
    // LANGUAGE is a priority list; its first entry is the language the user wants most.
    std::string_view list = Env("LANGUAGE");
    // Empty entries are passed over, so ":de:en" gives "de".
    while (!list.empty() && chosen.empty()) {
        size_t colon = list.find(':');
        chosen = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!chosen.empty()) break;
        chosen = Env(var);
    }
    // "C.UTF-8" is not caught here, but its language "c" fails the length check below and gives
    // "en" too.
    if (chosen == "C" || chosen == "POSIX") return "en";
    std::string lang = SplitLocaleName(chosen).language;
    if (lang.size() < 2 || lang.size() > 3) return "en";
    for (char ch : lang)
        if (!IsAsciiLetter(ch)) return "en";
    return lang;
}

}  // namespace platform
