/*
 * Keeps the sound name of an audio source in step with the current scene's name. OnWake checks the
 * lists and sets the first name without playing; OnFrame then compares scene names and calls
 * Follow on a change.
 */
#include "match/SceneMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

const std::string& SceneMusic::SoundFor(const std::string& scene) const {
    // The shorter list bounds the search and the first match wins: with three scenes and two
    // sounds, the third scene gets the fallback.
    for (int i = 0; i < scenes.Length() && i < sounds.Length(); ++i)
        if (scenes[i] == scene) return sounds[i].name;
    return fallback.name;
}

void SceneMusic::OnWake() {
    platform::Engine& engine = GetEngine();
    const std::string where = "SceneMusic on " + GetObject().Name();
    if (scenes.Length() != sounds.Length())
        engine.ReportFault(where + ": " + std::to_string(scenes.Length()) + " scenes but " +
                           std::to_string(sounds.Length()) + " sounds; the scenes without a sound play the fallback");
    for (const std::string& scene : scenes)
        if (!engine.GetContent().HasScene(scene)) engine.ReportFault(where + ": no scene named \"" + scene + "\"");
    // Passing false only sets the name; starting the first tune is left to the source's
    // playOnWake.
    Follow(false);
}

void SceneMusic::OnFrame() {
    if (GetEngine().SceneName() != sceneSeen) Follow(true);
}

void SceneMusic::Follow(bool play) {
    // Recorded before the early return below; otherwise a scene that keeps its tune would call
    // Follow again on every frame.
    sceneSeen = GetEngine().SceneName();
    const std::string& wanted = SoundFor(sceneSeen);
    auto& source = GetObject().RequireComponent<platform::AudioSource>();
    if (wanted.empty() || wanted == source.sound) return;
    source.sound = wanted;
    if (play) source.Play();  // a restart at the source's own volume
}
