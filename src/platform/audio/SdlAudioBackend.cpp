#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/SoundBuffer.h"

namespace platform {

namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error, const std::string& driver) {
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        return nullptr;
    }
    // Mono, 16-bit, at the synthesiser's rate: the game's sounds are kept in that form, so
    // the mixer plays them where they lie instead of from a converted copy.
    if (Mix_OpenAudio(SoundBuffer::kSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(rate, format, channels));
    backend->owners_.assign(kChannels, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::string& sound, const Pcm16& samples) {
    auto it = chunks_.find(sound);
    if (it != chunks_.end()) return it->second.chunk;
    size_t bytes = samples.samples.size() * sizeof(int16_t);
    Chunk c;
    if (format_ == AUDIO_S16SYS && channels_ == 1 && rate_ == samples.sampleRate) {
        // The sound bank keeps the samples for as long as this backend plays them.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.samples.data())),
                                    static_cast<Uint32>(bytes));
        if (!c.chunk) return nullptr;
        return chunks_.emplace(sound, std::move(c)).first->second.chunk;
    }
    // The device took another form: a converted copy.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, samples.sampleRate, format_, static_cast<Uint8>(channels_), rate_) < 0)
        return nullptr;
    cvt.len = static_cast<int>(bytes);
    c.bytes.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    if (bytes) std::memcpy(c.bytes.data(), samples.samples.data(), bytes);
    cvt.buf = c.bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
    c.bytes.resize(converted);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(converted));
    if (!c.chunk) return nullptr;
    return chunks_.emplace(sound, std::move(c)).first->second.chunk;
}

int SdlAudioBackend::ChannelOf(uint64_t voice) const {
    auto it = channelOf_.find(voice);
    if (it == channelOf_.end()) return -1;
    int ch = it->second;
    return ch >= 0 && ch < static_cast<int>(owners_.size()) && owners_[static_cast<size_t>(ch)] == voice ? ch : -1;
}

void SdlAudioBackend::Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double, float volume,
                            bool loop) {
    Stop(voice);
    if (!samples) return;
    Mix_Chunk* chunk = ChunkFor(sound, *samples);
    if (!chunk) return;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(owners_.size())) return;  // every channel busy: this one is not heard
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    owners_[static_cast<size_t>(ch)] = voice;
    channelOf_[voice] = ch;
}

void SdlAudioBackend::Stop(uint64_t voice) {
    int ch = ChannelOf(voice);
    channelOf_.erase(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owners_[static_cast<size_t>(ch)] = 0;
}

void SdlAudioBackend::SetVolume(uint64_t voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudioBackend::Forget(const std::string& sound) {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second.chunk);  // halts any channel still on it
    chunks_.erase(it);
}

bool SdlAudioBackend::Playing(uint64_t voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace platform
