/*
 * Measures the loudness of a float buffer and converts it to 16-bit samples, carrying its rate and
 * loop flag along.
 */
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

float SoundBuffer::Peak() const {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

float SoundBuffer::Rms() const {
    // Without this an empty buffer would divide 0 by 0 and return NaN.
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

Pcm16 Pcm16::From(const SoundBuffer& buffer) {
    Pcm16 out;
    out.sampleRate = buffer.sampleRate;
    out.loop = buffer.loop;
    out.samples.resize(buffer.samples.size());
    for (size_t i = 0; i < buffer.samples.size(); ++i) out.samples[i] = FromSample(buffer.samples[i]);
    return out;
}

float Pcm16::Peak() const {
    int peak = 0;
    // Widened to int because 32768, the magnitude of the lowest sample, does not fit in 16 bits.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

}  // namespace platform
