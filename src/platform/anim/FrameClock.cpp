#include "platform/anim/FrameClock.h"

#include "platform/engine/Engine.h"

namespace platform {

void FrameClock::Reset(const Engine& engine) {
    frame_ = engine.FrameCount();
    unscaledTime_ = engine.UnscaledTime();
}

float FrameClock::Tick(const Engine& engine, bool unscaled) {
    uint64_t frame = engine.FrameCount();
    double now = engine.UnscaledTime();
    float dt = 0;
    if (frame > frame_) {
        // After frames without a tick (a hidden object) this is their mean length,
        // so a player shown again neither jumps ahead nor stalls.
        dt = unscaled ? static_cast<float>((now - unscaledTime_) / static_cast<double>(frame - frame_))
                      : engine.DeltaTime();
    }
    frame_ = frame;
    unscaledTime_ = now;
    return dt;
}

}  // namespace platform
