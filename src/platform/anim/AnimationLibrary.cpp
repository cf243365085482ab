/*
 * Finds clips and animator machines by name and reads them from JSON files of the content folder
 * through the type's own Parse. The library's methods keep each result by name, failures included,
 * so one library reads a name once. FindClip and FindController go through the engine's library
 * when there is one and read directly otherwise. Results are shared pointers to const, since many
 * players may hold the same one.
 */
#include "platform/anim/AnimationLibrary.h"

#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// The name becomes part of a file path, so it must not be empty, start at the root or climb out of
// its folder. A slash inside is fine: clip "enemy/walk" is clips/enemy/walk.json. Two dots in a
// row are refused anywhere, even in "a..b".
bool SafeName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.find('\\') == std::string::npos;
}

// T needs a static Parse(Json, where, errors) that returns an optional T. On failure the result is
// nullptr and error holds the whole message.
template <class T>
std::shared_ptr<const T> Read(Content& content, const std::string& folder, const std::string& kind,
                              const std::string& name, std::string& error) {
    if (!SafeName(name)) {
        error = "no " + kind + " named \"" + name + "\"";
        return nullptr;
    }
    std::string file = folder + "/" + name + ".json";
    auto data = content.ReadFile(file, error);
    if (!data) {
        error = "no " + kind + " named \"" + name + "\" (" + error + ")";
        return nullptr;
    }
    std::vector<std::string> errors;
    // The file's shown name goes only into problems (finding it looks at the disk), so a
    // file that reads cleanly is read without it and a broken one again with it.
    auto parsed = T::Parse(*data, std::string(), errors);
    if (!parsed) {
        // The first pass left messages without a file name; they go, or each problem would be told
        // twice.
        errors.clear();
        parsed = T::Parse(*data, content.Shown(file), errors);
    }
    if (!parsed) {
        // All problems are joined into one line with "; ", so an author can mend the file in one
        // go.
        error = errors.empty() ? content.Shown(file) + ": cannot be used" : errors.front();
        for (size_t i = 1; i < errors.size(); ++i) error += "; " + errors[i];
        return nullptr;
    }
    return std::make_shared<const T>(std::move(*parsed));
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::ReadClip(Content& content, const std::string& name,
                                                                std::string& error) {
    return Read<AnimationClip>(content, "clips", "clip", name, error);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::ReadController(Content& content, const std::string& name,
                                                                           std::string& error) {
    return Read<AnimatorController>(content, "animators", "animator", name, error);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name, std::string& error) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        Entry<AnimationClip> e;
        // A failed read is stored too, as a null value with its message. Later calls repeat that
        // message without touching the disk, so this library does not notice a file mended
        // afterwards.
        e.value = ReadClip(content_, name, e.error);
        it = clips_.emplace(name, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.value;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name, std::string& error) {
    auto it = controllers_.find(name);
    if (it == controllers_.end()) {
        // Works as in Clip: the entry is stored whether or not the read succeeded.
        Entry<AnimatorController> e;
        e.value = ReadController(content_, name, e.error);
        it = controllers_.emplace(name, std::move(e)).first;
    }
    error = it->second.error;
    return it->second.value;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(Engine& engine, const std::string& name,
                                                                std::string& error) {
    if (AnimationLibrary* lib = engine.Find<AnimationLibrary>()) return lib->Clip(name, error);
    // Each call here reads and parses the file anew and returns a separate copy, which is why
    // Animator remembers clips only when there is a library.
    return ReadClip(engine.GetContent(), name, error);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(Engine& engine, const std::string& name,
                                                                           std::string& error) {
    if (AnimationLibrary* lib = engine.Find<AnimationLibrary>()) return lib->Controller(name, error);
    return ReadController(engine.GetContent(), name, error);
}

}  // namespace platform
