/*
 * Checks content by building it: each scene and each template goes through a SceneBuilder in an
 * Engine of its own, and the errors are gathered in one list. One Content serves the whole pass,
 * so the problems it notes along the way are fetched last and put in front. The callers' extra
 * checks run after the building, and repeated messages are dropped at the end.
 */
#include "platform/engine/Validate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/input/InputBindings.h"
#include "platform/prefs/MemoryPrefs.h"

namespace platform {

// The vector argument selects the other overload, with no extra checks.
std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::string& contentRoot) {
    return ValidateContent(registry, std::vector<std::string>{contentRoot});
}

std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::vector<std::string>& contentRoots,
                                         const std::vector<ContentCheck>& checks) {
    Content content(contentRoots);
    content.Settings();
    content.SpriteNames();
    content.LayerNames();
    std::vector<std::string> problems;
    for (auto& p : InputBindings().Load(content.Settings())) problems.push_back("content/settings.json: " + p);
    for (auto& name : content.ReadAheadScenes())
        if (!content.HasScene(name)) problems.push_back("content/settings.json: readAhead: no scene named \"" + name + "\"");
    MemoryPrefs prefs;
    for (auto& name : content.SceneNames()) {
        // A fresh engine for each scene, so a reference cannot be met by an object left from the
        // scene before.
        Engine engine(registry, content, prefs);
        std::string file = content.Shown("scenes/" + name + ".json");
        std::string error;
        auto data = content.ReadFile("scenes/" + name + ".json", error);
        if (!data) {
            // An unreadable scene gives its one error, and the pass goes on with the next.
            problems.push_back(error);
            continue;
        }
        SceneBuilder builder(engine);
        builder.BuildScene(*data, file);
        // Must come before Errors() is copied: references are resolved here, and a missing target
        // is reported only then.
        builder.Finish();
        problems.insert(problems.end(), builder.Errors().begin(), builder.Errors().end());
    }
    for (auto& name : content.TemplateNames()) {
        Engine engine(registry, content, prefs);
        SceneBuilder builder(engine);
        // On its own a template cannot find the scene objects it names.
        builder.SetLenientReferences(true);
        builder.BuildTemplateAlone(name, content.Shown("templates/" + name + ".json"));
        builder.Finish();
        problems.insert(problems.end(), builder.Errors().begin(), builder.Errors().end());
    }
    // Every shared table on its own, used by a scene or not.
    for (auto& name : content.List("tuning")) {
        std::string error;
        // Only reading is tested here; the value itself is not needed.
        if (!content.ReadFile("tuning/" + name + ".json", error)) problems.push_back(error);
    }
    for (auto& check : checks) check(content, problems);
    // Listing folders adds problems too (an unreadable folder, a link loop).
    problems.insert(problems.begin(), content.Problems().begin(), content.Problems().end());
    // The same file can be reported by several scenes placing it.
    std::vector<std::string> unique;
    // Keeps the first of equal messages and the order: A, B, A becomes A, B.
    for (auto& p : problems)
        if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
    return unique;
}

}  // namespace platform
