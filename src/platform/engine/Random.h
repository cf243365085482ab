#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <utility>

namespace platform {

// Seeded random numbers; the same seed gives the same game. Draws can be pinned
// per integer range so that tests decide what a roll returns.
class Random {
public:
    explicit Random(uint32_t seed = 1) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // Uniform integer from lo to hi, both included.
    int Range(int lo, int hi);
    // Uniform real from lo to hi.
    float Range(float lo, float hi);
    float Value() { return Range(0.0f, 1.0f); }

    // The next draw over exactly lo..hi returns v (queued in order).
    void Pin(int lo, int hi, int v) { pinned_[{lo, hi}].push_back(v); }
    bool HasPins() const;

private:
    uint32_t Next() { return static_cast<uint32_t>(engine_()); }
    std::mt19937 engine_;
    std::map<std::pair<int, int>, std::deque<int>> pinned_;
};

}  // namespace platform
