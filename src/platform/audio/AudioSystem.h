#pragma once
#include <cstdint>
#include <map>
#include <future>
#include <memory>
#include <string>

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
    // on a worker thread, so start-up does not wait for the music loops; a sound played
    // before the worker got to it is made next and starts a moment later.
    explicit AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
    // The same with the sounds file read elsewhere (a worker that began at start-up). The
    // recipes are waited for when a sound is first wanted, and their problems are
    // reported in this place (Engine::ReportLater).
    AudioSystem(Engine& engine, std::future<SoundBank::Recipes> recipes);
    // Plays silent until the backend being opened elsewhere (a device that is slow to
    // open) is there; its sounds start making now. Looping sounds then start on it; a
    // null backend leaves the game silent.
    void OpenLater(std::future<std::unique_ptr<AudioBackend>> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    SoundBank& Bank() {
        if (recipes_.valid()) bank_.Adopt(recipes_.get());
        return bank_;
    }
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
        bool waiting = false;  // for its samples; started on the backend once they are made
        std::string sound;
        double seconds = 0;
        const SoundRecipe* recipe = nullptr;  // the bank's, which stays where it is
        double since = 0;      // the system's clock when it was played
        bool unheard = false;  // a loop held back while nobody could hear it
    };
    float Heard(const AudioSource& source) const;
    void StartWaiting();
    void TakeOpenedBackend();
    // On a new scene: lets go of the music loops no voice plays.
    void LetGoUnusedLoops();

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    SoundBank bank_;
    std::future<SoundBank::Recipes> recipes_;  // for bank_, while a worker reads them
    std::map<uint64_t, Voice> voices_;
    std::future<std::unique_ptr<AudioBackend>> opening_;
    std::string scene_;  // the scene whose loops are kept
    bool muted_ = false;
    float masterVolume_ = 1;
    double clock_ = 0;  // real seconds of frames so far
};

}  // namespace platform
