/*
 * Collects the texts a scene can lead to by walking its file and then the files those texts name.
 * Texts makes sure the folders are listed, seeds a Walk with the scene's file and the extra
 * templates, and runs it until no file is left. Within the walk, Visit hands each string to Name,
 * Name queues the files of that name, and Run takes them up. A text is followed once, so files
 * that name each other do not loop. The list of files stays here per scene for Files, while the
 * texts go to the caller.
 */
#include "platform/engine/SceneReach.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {
// The folders whose files a text names by their bare name.
const char* const kNamedFolders[] = {"templates", "clips", "animators", "videos", "tiles"};
}  // namespace

struct SceneReach::Walk {
    SceneReach& reach;
    std::set<std::string>& texts;
    std::vector<std::string>& files;
    std::set<std::string> seen;     // files already walked
    std::vector<std::string> todo;  // files still to walk

    // A text is looked up in each listed folder, so "door" as both a template and a clip queues
    // two files.
    void Name(const std::string& text) {
        if (!texts.insert(text).second) return;  // already followed
        for (auto& [folder, names] : reach.folders_)
            if (names.count(text)) todo.push_back(folder + "/" + text + ".json");
    }

    void Visit(const Json& j) {
        if (j.is_string()) {
            Name(j.get_ref<const std::string&>());
        } else if (j.is_object()) {
            // A component names its class, whose code may create templates by name.
            auto type = j.find("type");
            if (type != j.end() && type->is_string())
                if (const ComponentType* t = reach.registry_.Find(type->get_ref<const std::string&>()))
                    for (const std::string& templ : t->creates) Name(templ);
            // A tuning name stands for a value kept elsewhere, so that value is walked too; a name
            // that cannot be found is passed over.
            auto tuning = j.find("tuning");
            if (tuning != j.end() && tuning->is_string()) {
                std::string error;
                if (const Json* value = reach.content_.Tuning(tuning->get_ref<const std::string&>(), error)) Visit(*value);
            }
            // Iterating an object gives its values, so keys are not collected as texts.
            for (const Json& item : j) Visit(item);
        } else if (j.is_array()) {
            for (const Json& item : j) Visit(item);
        }
    }

    void Run() {
        while (!todo.empty()) {
            std::string file = std::move(todo.back());
            todo.pop_back();
            if (!seen.insert(file).second) continue;
            // Noted before reading, so a file that cannot be read is listed too.
            files.push_back(file);
            std::string error;
            // Cuts "scenes/" (7) and ".json" (5): "scenes/menu.json" has 16 characters, and
            // substr(7, 4) leaves "menu".
            if (file.rfind("scenes/", 0) == 0) {
                // The scene's load has read it already.
                const std::string name = file.substr(7, file.size() - 12);
                if (auto data = reach.engine_.LoadedSceneData(name)) {
                    Visit(*data);
                    continue;
                }
            }
            if (file.rfind("templates/", 0) == 0) {
                // Templates are kept parsed by the content.
                std::string name = file.substr(10, file.size() - 15);
                if (const Json* t = reach.content_.Template(name, error)) Visit(*t);
            } else if (auto j = reach.content_.ReadFile(file, error)) {
                Visit(*j);
            }
        }
    }
};

SceneReach::SceneReach(Engine& engine)
    : engine_(engine), content_(engine.GetContent()), registry_(engine.Registry()) {}

// Runs once per SceneReach, so files added to the folders later are not followed.
void SceneReach::ListFolders() {
    if (listed_) return;
    listed_ = true;
    for (const char* folder : kNamedFolders) {
        auto names = content_.List(folder);
        folders_.emplace_back(folder, std::set<std::string>(names.begin(), names.end()));
    }
}

std::set<std::string> SceneReach::Texts(const std::string& scene, const std::set<std::string>& alsoTemplates) {
    ListFolders();
    std::set<std::string> texts;
    std::vector<std::string>& files = files_[scene];
    files.clear();
    Walk walk{*this, texts, files, {}, {"scenes/" + scene + ".json"}};
    for (const std::string& templ : alsoTemplates) walk.Name(templ);
    // Walked from the back: the scene's file first, then what it names.
    std::reverse(walk.todo.begin(), walk.todo.end());
    walk.Run();
    return texts;
}

// A scene not walked yet gives a shared empty list. Otherwise the reference points at the kept
// list, which the next Texts for that scene clears and refills.
const std::vector<std::string>& SceneReach::Files(const std::string& scene) const {
    static const std::vector<std::string> none;
    auto found = files_.find(scene);
    return found == files_.end() ? none : found->second;
}

}  // namespace platform
