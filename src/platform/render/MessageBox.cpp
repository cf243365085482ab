/*
 * Puts up an SDL warning box about a held profile, taking its text from the content's settings by
 * language and falling back to a built-in English one.
 */
#include "platform/render/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/system/Culture.h"

namespace platform {

namespace {

// Each mark is replaced at its first place, and a text without a mark simply lacks that value. The
// 3 is the length of a mark.
std::string Fill(std::string text, const std::string& profile, const std::string& owner) {
    const std::pair<const char*, const std::string*> marks[] = {{"{0}", &profile}, {"{1}", &owner}};
    for (auto& [mark, value] : marks)
        if (auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, *value);
    return text;
}

}  // namespace

void ShowProfileInUse(const std::string& contentRoot, const std::string& profile, const std::string& owner) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    std::string text = "The saved profile {0} is in use by another copy of the game ({1}).";
    std::ifstream in(contentRoot + "/settings.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object, so the built-in text stays.
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    const std::string language = SystemLanguageFromEnvironment();
    const int index = language == "ru" ? 1 : language == "uk" ? 2 : 0;
    if (settings.is_object() && settings.contains("profileInUse") && settings["profileInUse"].is_array()) {
        const auto& texts = settings["profileInUse"];
        // With two texts in the array, "uk" (index 2) gets the first one.
        const auto& chosen = index < static_cast<int>(texts.size()) ? texts[index] : texts[0];
        if (chosen.is_string()) text = chosen.get<std::string>();
    }
    const std::string who = owner.empty() ? "?" : owner;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Pocket Arena", Fill(text, profile, who).c_str(), nullptr);
}

}  // namespace platform
