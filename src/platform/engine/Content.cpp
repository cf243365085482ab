#include "platform/engine/Content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

Content::Content(std::string root) : roots_{std::move(root)} {}

Content::Content(std::vector<std::string> roots) : roots_(std::move(roots)) {
    if (roots_.empty()) roots_.push_back(".");
}

std::string Content::Find(const std::string& relative) const {
    for (auto& root : roots_)
        if (fs::is_regular_file(fs::path(root) / relative)) return root;
    return {};
}

std::string Content::Shown(const std::string& relative) const {
    std::string root = Find(relative);
    if (root.empty() || root == roots_.front()) return "content/" + relative;
    return (fs::path(root) / relative).generic_string();
}

std::optional<Json> Content::ReadFile(const std::string& relative, std::string& error) const {
    std::string shown = Shown(relative);
    std::string root = Find(relative);
    std::ifstream in(fs::path(root.empty() ? roots_.front() : root) / relative, std::ios::binary);
    if (!in) {
        error = shown + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    try {
        return Json::parse(buf.str());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        auto pos = what.find("parse error");
        error = shown + ": invalid JSON: " + (pos == std::string::npos ? what : what.substr(pos));
        return std::nullopt;
    }
}

const Json& Content::Settings() {
    if (!settings_) {
        std::string error;
        if (!Find("settings.json").empty()) {
            auto j = ReadFile("settings.json", error);
            if (!j) problems_.push_back(error);
            else if (!j->is_object()) problems_.push_back("content/settings.json: expected an object");
            settings_ = j && j->is_object() ? *j : Json::object();
        } else {
            settings_ = Json::object();
        }
    }
    return *settings_;
}

bool Content::DeveloperKeys() {
    const Json& s = Settings();
    auto it = s.find("developerKeys");
    return it != s.end() && it->is_boolean() && it->get<bool>();
}

void Content::SetSetting(const std::string& key, Json value) {
    Settings();
    (*settings_)[key] = std::move(value);
}

bool Content::HasScene(const std::string& name) const {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           !Find("scenes/" + name + ".json").empty();
}

bool Content::HasTemplate(const std::string& name) const {
    return !name.empty() && name.find("..") == std::string::npos && !Find("templates/" + name + ".json").empty();
}

std::vector<std::string> Content::ListJson(const std::string& folder) const {
    std::vector<std::string> names;
    for (auto& root : roots_) {
        fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            names.push_back(fs::relative(e.path(), dir).replace_extension().generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> Content::SceneNames() const { return ListJson("scenes"); }
std::vector<std::string> Content::TemplateNames() const { return ListJson("templates"); }

const Json* Content::Template(const std::string& name, std::string& error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second;
    if (!HasTemplate(name)) {
        error = "no template named \"" + name + "\"";
        return nullptr;
    }
    auto j = ReadFile("templates/" + name + ".json", error);
    if (!j) return nullptr;
    return &templates_.emplace(name, std::move(*j)).first->second;
}

const Json* Content::Tuning(const std::string& reference, std::string& error) {
    auto slash = reference.find('/');
    std::string file = reference.substr(0, slash);
    std::string pointer = slash == std::string::npos ? "" : reference.substr(slash);
    auto it = tuning_.find(file);
    if (it == tuning_.end()) {
        if (file.empty() || file.find("..") != std::string::npos) {
            error = "bad tuning reference \"" + reference + "\"";
            return nullptr;
        }
        auto j = ReadFile("tuning/" + file + ".json", error);
        if (!j) return nullptr;
        it = tuning_.emplace(file, std::move(*j)).first;
    }
    try {
        const Json& v = it->second.at(Json::json_pointer(pointer));
        return &v;
    } catch (const std::exception&) {
        error = "tuning value \"" + reference + "\" does not exist";
        return nullptr;
    }
}

void Content::LoadNames() {
    if (namesLoaded_) return;
    namesLoaded_ = true;
    for (auto& file : ListJson("sprites")) {
        std::string error;
        auto j = ReadFile("sprites/" + file + ".json", error);
        if (!j) {
            problems_.push_back(error);
            continue;
        }
        if (!j->contains("sprites") || !(*j)["sprites"].is_object()) {
            problems_.push_back(Shown("sprites/" + file + ".json") + ": sprites: expected an object of sprite recipes");
            continue;
        }
        for (auto& [name, recipe] : (*j)["sprites"].items()) sprites_.insert(name);
    }
    if (!Find("sounds.json").empty()) {
        std::string error;
        auto j = ReadFile("sounds.json", error);
        if (!j) problems_.push_back(error);
        else if (j->contains("sounds") && (*j)["sounds"].is_object())
            for (auto& [name, recipe] : (*j)["sounds"].items()) sounds_.insert(name);
    }
    const Json& s = Settings();
    if (s.contains("layers") && s["layers"].is_array())
        for (auto& l : s["layers"])
            if (l.is_string()) layers_.push_back(l.get<std::string>());
    if (layers_.empty()) layers_.push_back("Default");
}

const std::set<std::string>& Content::SpriteNames() {
    LoadNames();
    return sprites_;
}
const std::set<std::string>& Content::SoundNames() {
    LoadNames();
    return sounds_;
}
const std::vector<std::string>& Content::LayerNames() {
    LoadNames();
    return layers_;
}
int Content::LayerIndex(const std::string& name) {
    auto& l = LayerNames();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

}  // namespace platform
