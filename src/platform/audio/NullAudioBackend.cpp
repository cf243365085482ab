/*
 * Stands in for a sound device with a countdown per voice: Start records the length, and Advance
 * takes time off and drops the voices that have run out.
 */
#include "platform/audio/NullAudioBackend.h"

namespace platform {

void NullAudioBackend::Start(uint64_t voice, const std::string& sound, const Pcm16*, double seconds,
                             float volume, bool loop) {
    ++starts_;
    voices_[voice] = {sound, seconds, loop, volume};
}

void NullAudioBackend::SetVolume(uint64_t voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume;
}

float NullAudioBackend::Volume(uint64_t voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.volume;
}

void NullAudioBackend::Advance(double seconds) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        it->second.left -= seconds;
        // A loop counts below zero as well but stays until Stop; erase hands back the next voice,
        // so the walk goes on.
        if (!it->second.loop && it->second.left <= 0) it = voices_.erase(it);
        else ++it;
    }
}

}  // namespace platform
