#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

class ComponentRegistry;
class Content;
class Engine;

// What a scene can bring into play, found by following its own references: the texts
// of the scene's file and of every file those texts name in turn (templates, clips,
// animators, films, tiles, tuning values) and of the templates its components' code
// creates, each file once. The renderer picks the picture names out of it, the sound
// system the sound names.
class SceneReach {
public:
    explicit SceneReach(Engine& engine);

    // Every text reached from the scene and from these further templates (those a
    // service may create anywhere). Walked anew each time: callers keep what they pick
    // out of it, not the many texts (a menu's labels in every language).
    std::set<std::string> Texts(const std::string& scene, const std::set<std::string>& alsoTemplates = {});
    // The content files read on the way ("templates/player.json"), in the order reached.
    const std::vector<std::string>& Files(const std::string& scene) const;

private:
    struct Walk;
    void ListFolders();

    Engine& engine_;
    Content& content_;
    const ComponentRegistry& registry_;
    bool listed_ = false;
    std::vector<std::pair<std::string, std::set<std::string>>> folders_;  // folder, the names of its files
    std::map<std::string, std::vector<std::string>> files_;
};

}  // namespace platform
