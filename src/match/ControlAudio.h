#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/prefs/Prefs.h"

// Mutes the sound source on its object while the player's switch is off: "Sound" for
// effects, "Music" for music. The volume is the rules' to set; a kept source gets its start
// volume back at every scene load. It steps again only after the prefs or the source's
// fields were written.
class ControlAudio : public platform::Component {
public:
    bool sound = true;  // false: this source is music

private:
    float startVolume = 0;  // the volume while the switch is on
    platform::Ref<platform::AudioSource> source_;
    // The source on this same object: it goes only with the object, and so with this.
    platform::AudioSource* own_ = nullptr;

public:
    static void Describe(platform::Schema<ControlAudio>& s) {
        s.Field("sound", &ControlAudio::sound).Field("startVolume", &ControlAudio::startVolume);
    }

    void OnStart() override;
    void OnFixedStep() override;
    void OnSceneLoaded() override;

private:
    platform::AudioSource& Source();
};
