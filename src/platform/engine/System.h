#pragma once

namespace platform {

// A platform piece that takes part in the frame (input, physics, drawing, sound).
// Systems run in the order they were added to the engine.
class System {
public:
    virtual ~System() = default;
    // Frame step 1: read input for this frame.
    virtual void BeginFrame(double realDeltaTime) { (void)realDeltaTime; }
    // Frame step 4, after every component's fixed step: the physics step and its reports.
    virtual void FixedStep(float deltaTime) { (void)deltaTime; }
    // Frame step 7, before destroyed objects are removed: reports about them (the ends
    // of their contacts) can still name them.
    virtual void BeforeRemovals() {}
    // After removals, before drawing.
    virtual void EndFrame() {}
    // Frame step 8.
    virtual void Draw() {}
    // Whether something is moving or pending, so an idle window may sleep.
    virtual bool Busy() const { return false; }
};

}  // namespace platform
