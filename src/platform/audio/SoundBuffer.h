#pragma once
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

}  // namespace platform
