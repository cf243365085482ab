/*
 * Plays voices through an SDL audio device. StartAt has ChunkFor turn a sound's samples into a
 * chunk in the device's form and puts that chunk on a free channel; from then on SDL's callback
 * thread adds it to the output in Mix until it ends. The two threads meet in mixing_, so the
 * game's side changes channels between Lock and Unlock. chunks_ and channelOf_ are used by the
 * calling side alone: the callback reaches a chunk only through a channel's pointer, which is why
 * a chunk may go only after its channels have let go of it.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/SoundBuffer.h"

namespace platform {

namespace {
constexpr int kChannels = 32;
constexpr int kMostVolume = SDL_MIX_MAXVOLUME;

// The added half rounds to the nearest step: 0.7 gives 89.6 + 0.5 and so 90 of 128, where a bare
// cast would give 89.
int Volume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * kMostVolume + 0.5f); }

void SDLCALL MixInto(void* backend, Uint8* stream, int bytes) { static_cast<SdlAudioBackend*>(backend)->Mix(stream, bytes); }
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error, const std::string& driver) {
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        return nullptr;
    }
    // Mono, 16-bit, at the synthesiser's rate: the game's sounds are kept in that form, so
    // they are mixed where they lie instead of from a converted copy. The device may take
    // another rate or more channels; the sounds are converted for it then.
    SDL_AudioSpec want{}, got{};
    want.freq = SoundBuffer::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = MixInto;
    // Made before the device because the callback is handed this address; the object lies on the
    // heap, so the address still holds after the pointer is returned.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(0, 0, 0, 0));
    want.userdata = backend.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Set only now that the device is open: a failure above leaves device_ at 0, and the
    // destructor then does not quit the audio subsystem a second time.
    backend->device_ = device;
    backend->rate_ = got.freq;
    backend->format_ = got.format;
    backend->channels_ = got.channels;
    backend->mixing_.assign(kChannels, Channel{});
    // SDL opens a device paused, so no callback runs until here, when the form and the channels
    // are in place.
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Detached(int rate, uint16_t format, int channels) {
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(0, rate, format, channels));
    backend->mixing_.assign(kChannels, Channel{});
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // the callback is over once this returns
    chunks_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Lock() const {
    // Without a device there is no callback thread, so there is nothing to keep out.
    if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudioBackend::Unlock() const {
    if (device_) SDL_UnlockAudioDevice(device_);
}

// Takes no lock itself, as SDL holds the device's lock around its callback.
void SdlAudioBackend::Mix(uint8_t* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));  // silence in a signed format
    const uint32_t want = static_cast<uint32_t>(std::max(0, bytes));
    for (Channel& c : mixing_) {
        uint32_t index = 0;
        // Goes round more than once when a loop is shorter than the buffer: 600 bytes into 2048
        // mix as 600, 600, 600 and 248, and the next call goes on at 248. A sound that does not
        // loop frees its channel at its end and leaves the rest of the buffer to the others.
        while (c.Playing() && index < want) {
            const uint32_t mixable = std::min(c.chunk->length - c.at, want - index);
            SDL_MixAudioFormat(stream + index, c.chunk->data + c.at, format_, mixable, c.volume);
            c.at += mixable;
            index += mixable;
            if (c.at == c.chunk->length) {
                c.at = 0;
                if (!c.loop) c.chunk = nullptr;
            }
        }
    }
}

const SdlAudioBackend::Chunk* SdlAudioBackend::ChunkFor(const std::string& sound, const Pcm16& samples) {
    auto it = chunks_.find(sound);
    // Found by name alone, without a look at the samples, so a sound made anew is heard only after
    // Forget has dropped the old chunk.
    if (it != chunks_.end()) return &it->second;
    size_t bytes = samples.samples.size() * sizeof(int16_t);
    Chunk c;
    if (format_ == AUDIO_S16SYS && channels_ == 1 && rate_ == samples.sampleRate) {
        // The sound bank keeps the samples for as long as this backend plays them.
        c.data = reinterpret_cast<const uint8_t*>(samples.samples.data());
    } else {
        // The device took another form: a converted copy.
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, samples.sampleRate, format_, static_cast<Uint8>(channels_),
                              rate_) < 0)
            return nullptr;
        cvt.len = static_cast<int>(bytes);
        // SDL converts in place and the result can be longer than the source, so the buffer gets
        // len_mult times the room first and is cut to the real length afterwards.
        c.bytes.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        if (bytes) std::memcpy(c.bytes.data(), samples.samples.data(), bytes);
        cvt.buf = c.bytes.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
        bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
        c.bytes.resize(bytes);
        c.data = c.bytes.data();
    }
    // Only whole sample frames play.
    const size_t frame = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8) * static_cast<size_t>(std::max(1, channels_));
    // With frames of 4 bytes, 1002 bytes become 1000.
    c.length = static_cast<uint32_t>(bytes - bytes % frame);
    // Moving the chunk hands over the vector's storage, so data still points into bytes. The map's
    // entries stay where they are as others are added, which lets channels keep pointers to them.
    return &chunks_.emplace(sound, std::move(c)).first->second;
}

int SdlAudioBackend::ChannelOf(uint64_t voice) const {
    auto it = channelOf_.find(voice);
    if (it == channelOf_.end()) return -1;
    int ch = it->second;
    // An entry can outlive its sound: if voice 5 ends on channel 0 and voice 9 is then started
    // there, voice 5 still maps to 0, but the owner is 9 and the answer is -1.
    return ch >= 0 && ch < static_cast<int>(mixing_.size()) && mixing_[static_cast<size_t>(ch)].owner == voice ? ch : -1;
}

void SdlAudioBackend::Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds,
                            float volume, bool loop) {
    StartAt(voice, sound, samples, seconds, volume, loop, 0);
}

void SdlAudioBackend::StartAt(uint64_t voice, const std::string& sound, const Pcm16* samples, double, float volume,
                              bool loop, double from) {
    // A voice started again gives up its old channel first, so it never holds two.
    Stop(voice);
    if (!samples) return;
    const Chunk* chunk = ChunkFor(sound, *samples);
    // An empty chunk must not reach a channel: a loop of length 0 would never advance in Mix, and
    // the callback would not return.
    if (!chunk || chunk->length == 0) return;
    Lock();
    // The first free channel; with every channel busy this sound is not heard.
    auto free = std::find_if(mixing_.begin(), mixing_.end(), [](const Channel& c) { return !c.Playing(); });
    if (free != mixing_.end()) {
        // Whole sample frames in, within the sound.
        const uint32_t frame = static_cast<uint32_t>(SDL_AUDIO_BITSIZE(format_) / 8 * std::max(1, channels_));
        // For example 0.5 seconds at a rate of 48000 in 16-bit stereo is 24000 frames of 4 bytes,
        // so play begins at byte 96000. A start at or past the end begins at 0 instead.
        const double frames = std::max(0.0, from) * rate_;
        const uint32_t at = frames < static_cast<double>(chunk->length / frame)
                                ? static_cast<uint32_t>(frames) * frame
                                : 0;
        *free = Channel{chunk, at, loop, Volume(volume), voice};
        channelOf_[voice] = static_cast<int>(free - mixing_.begin());
    }
    Unlock();
}

void SdlAudioBackend::Stop(uint64_t voice) {
    // Looked up before the erase, since the lookup goes through the same entry.
    int ch = ChannelOf(voice);
    channelOf_.erase(voice);
    if (ch < 0) return;
    Lock();
    mixing_[static_cast<size_t>(ch)] = Channel{};
    Unlock();
}

void SdlAudioBackend::SetVolume(uint64_t voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Lock();
    mixing_[static_cast<size_t>(ch)].volume = Volume(volume);
    Unlock();
}

void SdlAudioBackend::Forget(const std::string& sound) {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return;
    // The channels let go under the lock and the chunk is erased after it, so the callback cannot
    // be reading the bytes as they are freed.
    Lock();
    for (Channel& c : mixing_)
        if (c.chunk == &it->second) c = Channel{};  // a channel still on it stops
    Unlock();
    chunks_.erase(it);
}

bool SdlAudioBackend::Playing(uint64_t voice) const {
    int ch = ChannelOf(voice);
    if (ch < 0) return false;
    Lock();
    const bool playing = mixing_[static_cast<size_t>(ch)].Playing();
    Unlock();
    return playing;
}

}  // namespace platform
