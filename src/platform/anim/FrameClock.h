#pragma once
#include <cstdint>

namespace platform {

class Engine;

// Seconds that passed for a player between its frames, on scaled or real time.
// The frame in which it was reset counts as no time, so a clip started during a
// frame shows its first key for that whole frame.
class FrameClock {
public:
    void Reset(const Engine& engine);
    float Tick(const Engine& engine, bool unscaled);

private:
    uint64_t frame_ = 0;
    double unscaledTime_ = 0;
};

}  // namespace platform
