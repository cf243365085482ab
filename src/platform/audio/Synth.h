#pragma once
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
};

}  // namespace platform
