#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Keeps the sound source on its object silent or at its own volume by the player's
// switch: "Sound" for effects, "Music" for music. Read at every step, never cached.
class ControlAudio : public platform::Component {
public:
    bool sound = true;  // false: this source is music

private:
    float startVolume = 0;  // the volume while the switch is on

public:
    static void Describe(platform::Schema<ControlAudio>& s) {
        s.Field("sound", &ControlAudio::sound).Field("startVolume", &ControlAudio::startVolume);
    }

    void OnStart() override;
    void OnFixedStep() override;
};
