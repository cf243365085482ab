#pragma once
#include <string>

#include "match/SoundName.h"
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Gives the music source on its object the tune of the scene that is loaded: scenes[i]
// plays sounds[i], any other scene the fallback (none: the tune goes on). The source
// stays the one the rules and the music switch act on, so a change of tune keeps its
// volume and only a different tune restarts it.
class SceneMusic : public platform::Component {
public:
    platform::Array<std::string> scenes;
    platform::Array<SoundName> sounds;  // as long as scenes
    SoundName fallback;

    static void Describe(platform::Schema<SceneMusic>& s) {
        s.Field("scenes", &SceneMusic::scenes)
            .Field("sounds", &SceneMusic::sounds)
            .Field("fallback", &SceneMusic::fallback);
    }

    // The tune a scene plays here; empty for "keep the current one".
    const std::string& SoundFor(const std::string& scene) const;

    void OnWake() override;   // before the source's playOnWake, so the first scene starts on its own tune
    void OnFrame() override;  // a scene load shows as a new scene name

private:
    void Follow(bool play);

    std::string sceneSeen;
};
