#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace platform {

// The sound device through SDL_mixer: each sound becomes one chunk, played straight from
// the sound bank's samples when the device took their form (a converted copy otherwise);
// each playing source gets a mixer channel of its own.
class SdlAudioBackend : public AudioBackend {
public:
    // nullptr with a message when no device opens (the game then runs silent). A driver
    // name ("dummy") picks SDL's driver; empty leaves the choice to SDL and SDL_AUDIODRIVER.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error, const std::string& driver = "");
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string Name() const override { return "SDL_mixer"; }
    bool WantsSamples() const override { return true; }
    void Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume,
               bool loop) override;
    void Stop(uint64_t voice) override;
    void SetVolume(uint64_t voice, float volume) override;
    bool Playing(uint64_t voice) const override;
    void Forget(const std::string& sound) override;

private:
    SdlAudioBackend(int rate, uint16_t format, int channels) : rate_(rate), format_(format), channels_(channels) {}
    Mix_Chunk* ChunkFor(const std::string& sound, const Pcm16& samples);
    int ChannelOf(uint64_t voice) const;  // -1 when the voice has none

    struct Chunk {
        std::vector<uint8_t> bytes;  // a converted copy the chunk plays from; freed after it
        Mix_Chunk* chunk = nullptr;
    };
    int rate_;
    uint16_t format_;
    int channels_;
    std::map<std::string, Chunk> chunks_;
    std::map<uint64_t, int> channelOf_;
    std::vector<uint64_t> owners_;  // per mixer channel: the voice using it, 0 for none
};

}  // namespace platform
