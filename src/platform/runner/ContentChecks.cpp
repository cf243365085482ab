/*
 * Supplies the checks for sprites, sounds, animations, videos and ground tiles as a list of
 * functions with one signature. Each takes the content and a problem list shared with the others,
 * and adds to it what it finds. A file that cannot be read costs one entry and the check moves on,
 * so a single bad file does not hide the rest.
 */
#include "platform/runner/ContentChecks.h"

#include "platform/anim/AnimationLibrary.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Content.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/video/VideoClip.h"

namespace platform {

namespace {

// Appends instead of assigning, because the list already holds what earlier checks found.
void Add(std::vector<std::string>& problems, const std::vector<std::string>& found) {
    problems.insert(problems.end(), found.begin(), found.end());
}

// The catalogue exists for this one statement; its problems are copied out before it is destroyed.
void CheckSprites(Content& content, std::vector<std::string>& problems) {
    Add(problems, SpriteCatalog(content).Problems());
}

void CheckSounds(Content& content, std::vector<std::string>& problems) {
    Add(problems, SoundBank(content).Problems());
}

// Clips and animators are read only to see whether they load: the result is dropped and the
// reader's own message is reported.
void CheckAnimations(Content& content, std::vector<std::string>& problems) {
    for (auto& name : content.List("clips")) {
        std::string error;
        if (!AnimationLibrary::ReadClip(content, name, error)) problems.push_back(error);
    }
    for (auto& name : content.List("animators")) {
        std::string error;
        if (!AnimationLibrary::ReadController(content, name, error)) problems.push_back(error);
    }
}

void CheckVideos(Content& content, std::vector<std::string>& problems) {
    for (auto& name : content.List("videos")) {
        const std::string file = "videos/" + name + ".json";
        std::string error;
        auto data = content.ReadFile(file, error);
        if (!data) {
            problems.push_back(error);
            continue;
        }
        // Parse adds its problems straight to the shared list, under the file name that Shown
        // gives.
        VideoClip::Parse(*data, content.Shown(file), problems);
    }
}

// A ground tile is six pictures by the names the terrain generator asks for.
void CheckTiles(Content& content, std::vector<std::string>& problems) {
    for (auto& name : content.List("tiles")) {
        const std::string file = "tiles/" + name + ".json";
        const std::string shown = content.Shown(file);
        std::string error;
        auto data = content.ReadFile(file, error);
        if (!data) {
            problems.push_back(error);
            continue;
        }
        // The lookups by key below need an object, so anything else is reported once and skipped.
        if (!data->is_object()) {
            problems.push_back(shown + ": expected an object of six pictures");
            continue;
        }
        // The tests go from missing to wrong type to unknown sprite, and a key gets at most one
        // problem. The order matters, as the name may be read as a string only after is_string has
        // passed: `"Top": 3` stops at "expected a sprite name".
        for (const char* key : {"Left", "Right", "Top", "TopLeft", "TopRight", "Other"}) {
            if (!data->contains(key)) problems.push_back(shown + ": " + key + ": missing picture");
            else if (!(*data)[key].is_string()) problems.push_back(shown + ": " + key + ": expected a sprite name");
            else if (!content.SpriteNames().count((*data)[key].get<std::string>()))
                problems.push_back(shown + ": " + key + ": no sprite named \"" + (*data)[key].get<std::string>() + "\"");
        }
    }
}

}  // namespace

// Nothing is read here; a check does its work when the caller runs it.
std::vector<ContentCheck> PlatformContentChecks() {
    return {CheckSprites, CheckSounds, CheckAnimations, CheckVideos, CheckTiles};
}

}  // namespace platform
