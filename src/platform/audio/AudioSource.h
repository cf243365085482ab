#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A sound of content/sounds.json played on this object. Playing again restarts it;
// a source that stops being active (hidden, switched off, removed) goes quiet.
class AudioSource : public Component {
public:
    std::string sound;
    float volume = 1;  // 0 to 1
    bool loop = false;  // music recipes loop by themselves
    bool playOnWake = false;  // plays whenever the source becomes active
    bool mute = false;  // plays unheard

    static void Describe(Schema<AudioSource>& s) {
        s.Field("sound", &AudioSource::sound)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnWake", &AudioSource::playOnWake)
            .Field("mute", &AudioSource::mute);
        s.Operation("Play", &AudioSource::Play).Operation("Stop", &AudioSource::Stop);
        s.Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
            .Property("soundPlaying", &AudioSource::IsPlaying);
    }

    void Play();
    void Stop();
    float Volume() const { return volume; }
    // Clamped to 0..1; a change is heard at once and logged as "volume OBJ V".
    void SetVolume(float v);
    bool IsPlaying() const;

    void OnActivated() override;
    void OnDeactivated() override;
    // What holds its steps to apply the prefs to this source applies them again.
    void OnFieldWritten() override;
};

}  // namespace platform
