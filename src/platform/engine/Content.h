#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// The content folder: scenes, templates, tuning tables, settings and the name lists
// of sprites and sounds. Files are read once and kept.
class Content {
public:
    explicit Content(std::string root);

    const std::string& Root() const { return root_; }
    // content/settings.json; an empty object when missing or unreadable (see Problems()).
    const Json& Settings();

    // Reads a JSON file below the root; nullopt with a message naming the file when it fails.
    std::optional<Json> ReadFile(const std::string& relative, std::string& error) const;

    bool HasScene(const std::string& name) const;
    bool HasTemplate(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    std::vector<std::string> TemplateNames() const;
    // A template's data, read once; nullptr with an error when missing or broken.
    const Json* Template(const std::string& name, std::string& error);

    // A value of a shared tuning table: "fighters/player/speed" is
    // content/tuning/fighters.json at the JSON pointer /player/speed.
    const Json* Tuning(const std::string& reference, std::string& error);

    const std::set<std::string>& SpriteNames();
    const std::set<std::string>& SoundNames();
    const std::vector<std::string>& LayerNames();
    int LayerIndex(const std::string& name);

    // Problems met while reading the shared files (settings, sprite and sound lists).
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> ListJson(const std::string& folder) const;
    void LoadNames();

    std::string root_;
    std::optional<Json> settings_;
    std::map<std::string, Json> templates_;
    std::map<std::string, Json> tuning_;
    bool namesLoaded_ = false;
    std::set<std::string> sprites_;
    std::set<std::string> sounds_;
    std::vector<std::string> layers_;
    std::vector<std::string> problems_;
};

}  // namespace platform
