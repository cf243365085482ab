/*
 * Draws integers and reals from one seeded generator, taking a pinned value first, without using
 * up a draw, when the integer range has one queued.
 */
#include "platform/engine/Random.h"

namespace platform {

int Random::Range(int lo, int hi) {
    auto pin = pinned_.find({lo, hi});
    if (pin != pinned_.end() && !pin->second.empty()) {
        int v = pin->second.front();
        pin->second.pop_front();
        return v;
    }
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (span > UINT32_MAX) return static_cast<int>(static_cast<int64_t>(lo) + Next());
    // Rejection keeps every value equally likely.
    uint32_t limit = static_cast<uint32_t>(UINT32_MAX - (UINT32_MAX % span + 1) % span);
    // For 1 to 6 the span is 6 and limit is 4294967291, so the four draws above it are thrown
    // again.
    uint32_t r;
    do r = Next();
    while (r > limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
    // 24 random bits give every float step of [0, 1] the same weight.
    float u = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * u;
}

bool Random::HasPins() const {
    for (auto& [range, q] : pinned_)
        if (!q.empty()) return true;
    return false;
}

}  // namespace platform
