#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/prefs/Prefs.h"

// Keeps the sound source on its object silent or at its own volume by the player's
// switch: "Sound" for effects, "Music" for music. Applied at every step, so a volume that
// something else changed comes back; the switch itself is read again only after a write.
class ControlAudio : public platform::Component {
public:
    bool sound = true;  // false: this source is music

private:
    float startVolume = 0;  // the volume while the switch is on
    const platform::Prefs* readFrom_ = nullptr;
    uint64_t readAt_ = 0;
    bool off_ = false;
    platform::Ref<platform::AudioSource> source_;

public:
    static void Describe(platform::Schema<ControlAudio>& s) {
        s.Field("sound", &ControlAudio::sound).Field("startVolume", &ControlAudio::startVolume);
    }

    void OnStart() override;
    void OnFixedStep() override;
};
