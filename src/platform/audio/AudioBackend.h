#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct Pcm16;

// Where playing sounds go: the device (SDL_mixer) or nowhere. A voice is one playing
// source, known by the source's id; starting a voice again restarts it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string Name() const = 0;
    // Whether Start needs the samples (a silent backend only needs the length).
    virtual bool WantsSamples() const = 0;
    virtual void Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds,
                       float volume, bool loop) = 0;
    // The same, `from` seconds into the sound (a loop that went on unheard joins in where
    // it would be). A backend that cannot seek starts it from the beginning.
    virtual void StartAt(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume,
                         bool loop, double from) {
        (void)from;
        Start(voice, sound, samples, seconds, volume, loop);
    }
    virtual void Stop(uint64_t voice) = 0;
    virtual void SetVolume(uint64_t voice, float volume) = 0;
    virtual bool Playing(uint64_t voice) const = 0;
    // The sound's samples are going away (none of its voices plays): drop what was made of them.
    virtual void Forget(const std::string& sound) { (void)sound; }
    // Real time passing, for backends that keep their own clock.
    virtual void Advance(double seconds) { (void)seconds; }
};

}  // namespace platform
