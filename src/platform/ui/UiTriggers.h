#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace platform {

class UiCollider;
class UiSystem;

// Overlaps of UiColliders, found after every fixed step, after the components' own
// steps (so an outline turned in a step is tested where it ended). Reports go to the
// components of both objects: begins and ends first, then a stay for every pair that
// overlaps, in the order the pairs began.
class UiTriggers : public System {
public:
    UiTriggers(Engine& engine, const UiSystem& ui);
    ~UiTriggers() override;
    UiTriggers(const UiTriggers&) = delete;
    UiTriggers& operator=(const UiTriggers&) = delete;

    void Join(UiCollider& c);
    void Leave(UiCollider& c);
    void FixedStep(float deltaTime) override;

    // The collider's outline in canvas units, in order around it.
    std::vector<glm::vec2> Outline(const UiCollider& c) const;
    // Whether two convex outlines share a point (touching edges count).
    static bool Overlap(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b);

private:
    struct Pair {
        Ref<UiCollider> a, b;
        uint64_t ida = 0, idb = 0;
    };
    void Tell(const Pair& p, Engine::Report kind);

    Engine& engine_;
    const UiSystem& ui_;
    std::vector<Ref<UiCollider>> colliders_;  // in the order they joined
    std::vector<Pair> pairs_;                 // overlapping now, in the order they began
};

}  // namespace platform
