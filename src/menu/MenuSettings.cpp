/*
 * Reads the menu's numbers and links from the content settings and turns links into addresses the
 * system can open. Lookups go through Entry, which finds the value, and the callers then check its
 * type. A link passes from LinkAddress, through FileAddress if it is a local page, to the system
 * services.
 */
#include "menu/MenuSettings.h"

#include <cstdio>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/system/SystemServices.h"

namespace menu {

namespace {

const platform::Json& Entry(platform::Engine& engine, const char* group, const std::string& key) {
    const platform::Json& s = engine.GetContent().Settings();
    // The group must exist and be an object before the key is looked up in it; each test guards
    // the next.
    if (!s.contains(group) || !s[group].is_object() || !s[group].contains(key))
        throw platform::Fault(std::string("the setting ") + group + " / " + key + " is missing");
    return s[group][key];
}

int WholeSetting(platform::Engine& engine, const char* group, const char* key) {
    const platform::Json& v = Entry(engine, group, key);
    if (!v.is_number_integer()) throw platform::Fault(std::string("the setting ") + group + " / " + key + " is not a whole number");
    return v.get<int>();
}

}  // namespace

int AdminTapCount(platform::Engine& engine) { return WholeSetting(engine, "admin", "tapCount"); }

int AdminOpenThreshold(platform::Engine& engine) { return WholeSetting(engine, "admin", "openThreshold"); }

std::string FileAddress(const std::string& absolutePath) {
    std::string out = "file://";
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string LinkAddress(platform::Engine& engine, const std::string& which) {
    const platform::Json& v = Entry(engine, "links", which);
    if (!v.is_string()) throw platform::Fault("the setting links / " + which + " is not a text");
    const std::string address = v.get<std::string>();
    if (address.find("://") != std::string::npos) return address;
    // A page shipped with the game: beside the content folder, wherever it is installed.
    namespace fs = std::filesystem;
    fs::path root = fs::absolute(fs::path(engine.GetContent().Root())).lexically_normal();
    // A root written with a trailing slash has no file name, and its parent is the same folder.
    // Without this step "/game/content/" would lead to "/game/content" below instead of "/game".
    if (!root.has_filename()) root = root.parent_path();
    // Normalising first folds inner steps, so "a/../../b" becomes "../b" and the check on the
    // first part catches it.
    fs::path relative = fs::path(address).lexically_normal();
    if (relative.is_absolute() || (!relative.empty() && *relative.begin() == ".."))
        throw platform::Fault("the setting links / " + which + " leaves the game's folder");
    return FileAddress((root.parent_path() / relative).string());
}

void OpenSettingLink(platform::Engine& engine, const std::string& which) {
    engine.Service<platform::SystemServices>().OpenLink(LinkAddress(engine, which));
}

}  // namespace menu
