/*
 * Gives the game its clock, culture, language and link opening, either from the real machine or
 * from values set beforehand. The real device asks the environment and clock anew on each call. It
 * starts a helper process for a link and keeps its id in helpers_ until waitpid has collected it:
 * after the next link, at the end of a frame or at quit.
 */
#include "platform/system/SystemServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"

extern char** environ;

namespace platform {

DateTime RealSystem::Now() const { return LocalNow(); }
Culture RealSystem::GetCulture() const { return CultureFromEnvironment(); }
std::string RealSystem::SystemLanguage() const { return SystemLanguageFromEnvironment(); }

void RealSystem::OpenLink(const std::string& address) {
    engine_.Log("link " + address);
    // Only web addresses, passed as one argument: no shell ever sees them.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0 && address.rfind("file://", 0) != 0) {
        engine_.ReportFault("refused to open a link that is not a web address: " + address);
        return;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine_.ReportFault("cannot open a browser for " + address);
        return;
    }
    // Stored only after a successful start: an id of 0 would make waitpid collect other children
    // of the process group.
    helpers_.push_back(pid);
    ReapHelpers();
}

// waitpid gives 0 only for a helper still running; an error drops the id too, so it cannot stay
// forever.
void RealSystem::ReapHelpers() {
    // Collect the helpers that have finished, without waiting for the others.
    std::erase_if(helpers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Waits at most 20 times 50 ms, one second.
RealSystem::~RealSystem() {
    // xdg-open hands the address to the browser and ends; wait for it briefly at quit.
    for (int i = 0; i < 20 && !helpers_.empty(); ++i) {
        ReapHelpers();
        if (!helpers_.empty()) usleep(50000);
    }
}

void FixedSystem::OpenLink(const std::string& address) { engine_.Log("link " + address); }

std::string LanguageCode(const std::string& text) {
    std::string s;
    for (char c : text) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, const char*> names[] = {
        {"english", "en"}, {"russian", "ru"}, {"ukrainian", "uk"}, {"german", "de"},
        {"french", "fr"},  {"spanish", "es"}, {"polish", "pl"},    {"italian", "it"}};
    for (auto& [name, code] : names)
        if (s == name) return code;
    // Full names were matched above; here "ru_ru.utf-8" becomes "ru".
    auto cut = s.find_first_of("_-.@");
    return cut == std::string::npos ? s : s.substr(0, cut);
}

}  // namespace platform
