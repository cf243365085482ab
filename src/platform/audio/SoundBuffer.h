#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Mono samples from -1 to 1, as the synthesiser makes them.
struct SoundBuffer {
    static constexpr int kSampleRate = 44100;

    int sampleRate = kSampleRate;
    std::vector<float> samples;
    bool loop = false;  // made to repeat without a seam

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
    float Peak() const;
    float Rms() const;
};

// What is kept of a sound once made: 16-bit mono samples, the form the mixer plays
// (half the size of the synthesiser's floats, and no second copy for the device).
struct Pcm16 {
    int sampleRate = SoundBuffer::kSampleRate;
    std::vector<int16_t> samples;
    bool loop = false;

    // Rounds as SDL's own float-to-16-bit conversion does.
    static Pcm16 From(const SoundBuffer& buffer);
    static int16_t FromSample(float s) {
        return s >= 1.0f ? int16_t{32767} : s <= -1.0f ? int16_t{-32768} : static_cast<int16_t>(s * 32767.0f);
    }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
    float Peak() const;  // from 0 to 1
};

}  // namespace platform
