#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

namespace platform {

class Content;
class Engine;

// Clips and animator machines read once from the content folder and shared by every
// player. Provided as a service; without one, each player reads its own copies.
class AnimationLibrary {
public:
    explicit AnimationLibrary(Content& content) : content_(content) {}

    // nullptr with a message naming the file when the clip is missing or broken.
    std::shared_ptr<const AnimationClip> Clip(const std::string& name, std::string& error);
    std::shared_ptr<const AnimatorController> Controller(const std::string& name, std::string& error);

    // Through the engine's library when it has one, else straight from its content.
    static std::shared_ptr<const AnimationClip> FindClip(Engine& engine, const std::string& name, std::string& error);
    static std::shared_ptr<const AnimatorController> FindController(Engine& engine, const std::string& name,
                                                                    std::string& error);

    // Reads and checks one file of content/clips or content/animators, without caching.
    static std::shared_ptr<const AnimationClip> ReadClip(Content& content, const std::string& name, std::string& error);
    static std::shared_ptr<const AnimatorController> ReadController(Content& content, const std::string& name,
                                                                    std::string& error);

private:
    template <class T>
    struct Entry {
        std::shared_ptr<const T> value;
        std::string error;
    };
    Content& content_;
    std::map<std::string, Entry<AnimationClip>> clips_;
    std::map<std::string, Entry<AnimatorController>> controllers_;
};

}  // namespace platform
