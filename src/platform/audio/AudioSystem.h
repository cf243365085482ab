#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace platform {

class AudioSource;
class Engine;

// Sound for the game: the sound bank made from content/sounds.json and the playing
// sources, sent to a backend (the device, or silence without one). Every play is
// logged as "sound OBJ". Provide it as a service and add it as a system.
class AudioSystem : public System {
public:
    // No backend: silent. A backend that plays samples has every sound made from now on
    // on a worker thread, so start-up does not wait for the music loops; one played before
    // the worker got to it is made on the spot.
    explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    SoundBank& Bank() { return bank_; }
    AudioBackend& Backend() { return *backend_; }

    void Play(AudioSource& source);  // a Fault when the sound is not in the bank
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    void Refresh(AudioSource& source);  // hear a changed volume or mute now

    // The game's sound switch: every source goes unheard while muted.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    void BeginFrame(double realDeltaTime) override;
    void EndFrame() override;
    // A sound that ends by itself is playing (rules may wait for its end).
    bool Busy() const override;

private:
    struct Voice {
        Ref<AudioSource> source;
        float applied = 0;
        bool loop = false;
    };
    float Heard(const AudioSource& source) const;

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    SoundBank bank_;
    std::map<uint64_t, Voice> voices_;
    bool muted_ = false;
    float masterVolume_ = 1;
};

}  // namespace platform
