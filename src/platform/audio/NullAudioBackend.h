#pragma once
#include <map>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace platform {

// No device: sounds "play" for their length in real time and nothing is heard.
// Keeps what was started and at which volume for tests.
class NullAudioBackend : public AudioBackend {
public:
    std::string Name() const override { return "silent"; }
    bool WantsSamples() const override { return false; }
    void Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume,
               bool loop) override;
    void Stop(uint64_t voice) override { voices_.erase(voice); }
    void SetVolume(uint64_t voice, float volume) override;
    bool Playing(uint64_t voice) const override { return voices_.count(voice) > 0; }
    void Advance(double seconds) override;

    int Starts() const { return starts_; }
    // The voice's volume as last set; -1 when it is not playing.
    float Volume(uint64_t voice) const;

private:
    struct Voice {
        std::string sound;
        double left = 0;
        bool loop = false;
        float volume = 1;
    };
    std::map<uint64_t, Voice> voices_;
    int starts_ = 0;
};

}  // namespace platform
