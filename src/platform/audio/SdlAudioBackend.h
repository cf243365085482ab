#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

// The sound device through SDL's own audio: each sound is played straight from the sound
// bank's samples when the device took their form (from a converted copy otherwise), each
// playing source on a channel of its own, the channels mixed in their order with SDL's
// mixing at each channel's volume. A mixing library would bring its codecs and their
// libraries into memory for sounds the game never has.
class SdlAudioBackend : public AudioBackend {
public:
    // nullptr with a message when no device opens (the game then runs silent). A driver
    // name ("dummy") picks SDL's driver; empty leaves the choice to SDL and SDL_AUDIODRIVER.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error, const std::string& driver = "");
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string Name() const override { return "SDL audio"; }
    bool WantsSamples() const override { return true; }
    void Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume,
               bool loop) override;
    void StartAt(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume, bool loop,
                 double from) override;
    void Stop(uint64_t voice) override;
    void SetVolume(uint64_t voice, float volume) override;
    bool Playing(uint64_t voice) const override;
    void Forget(const std::string& sound) override;

    // A backend with no device, of the given form, for tests: Mix makes what a device
    // would play.
    static std::unique_ptr<SdlAudioBackend> Detached(int rate, uint16_t format, int channels);
    // Fills a buffer of the device's form with the playing channels (the device's callback).
    void Mix(uint8_t* stream, int bytes);

private:
    SdlAudioBackend(uint32_t device, int rate, uint16_t format, int channels)
        : device_(device), rate_(rate), format_(format), channels_(channels) {}
    struct Chunk {
        std::vector<uint8_t> bytes;  // a converted copy, when the device took another form
        const uint8_t* data = nullptr;
        uint32_t length = 0;         // bytes, whole sample frames
    };
    struct Channel {
        const Chunk* chunk = nullptr;
        uint32_t at = 0;  // bytes played
        bool loop = false;
        int volume = 128;
        uint64_t owner = 0;  // the voice, 0 for none
        bool Playing() const { return chunk != nullptr; }
    };
    const Chunk* ChunkFor(const std::string& sound, const Pcm16& samples);
    int ChannelOf(uint64_t voice) const;  // -1 when the voice has none
    void Lock() const;
    void Unlock() const;

    uint32_t device_;
    int rate_;
    uint16_t format_;
    int channels_;
    std::map<std::string, Chunk> chunks_;
    std::map<uint64_t, int> channelOf_;
    std::vector<Channel> mixing_;  // read by the device's thread under its lock
};

}  // namespace platform
