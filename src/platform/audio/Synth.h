#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundRecipe.h"

namespace platform {

// Makes a recipe's samples: band-limited oscillators through an envelope and
// one-pole filters, layers and notes mixed, the result kept below full scale.
// Music that loops wraps its notes' tails to the start, so the loop has no seam.
class Synth {
public:
    static constexpr float kCeiling = 0.95f;  // the loudest sample after mixing

    static SoundBuffer Render(const SoundRecipe& recipe, int sampleRate = SoundBuffer::kSampleRate);

    // What making a sound in pieces needs to know of the whole: its length, the peak the
    // whole reaches (which sets its scale) and where each note's noise starts. Made by
    // going through the whole sound once; only these numbers are kept.
    struct Plan {
        int sampleRate = SoundBuffer::kSampleRate;
        size_t samples = 0;
        float peak = 0;
        std::vector<uint32_t> noise;
    };
    static Plan MakePlan(const SoundRecipe& recipe, int sampleRate = SoundBuffer::kSampleRate);
    // Samples [first, first + count) of the sound as Pcm16::From(Render(recipe)) has them,
    // to the bit.
    static void RenderPiece(const SoundRecipe& recipe, const Plan& plan, size_t first, size_t count, int16_t* out);

private:
    // The piece's mixed notes before the volume and scale.
    static void Mix(const SoundRecipe& recipe, const Plan& plan, size_t first, size_t count, std::vector<float>& out);
};

}  // namespace platform
