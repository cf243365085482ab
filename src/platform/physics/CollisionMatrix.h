#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// Which layers collide with which. Everything collides unless content/settings.json
// lists the pair under "collisionMatrix": {"ignore": [["Player", "Player"], ["UI", "*"]]}
// ("*" stands for every layer). The matrix is symmetric.
class CollisionMatrix {
public:
    // Box2D filters with 16 category bits, so only the first 16 layers can collide.
    static constexpr int kMaxLayers = 16;

    CollisionMatrix();

    // Reads the settings' "collisionMatrix"; each problem names the place in settings.json.
    static CollisionMatrix FromSettings(const Json& settings, const std::vector<std::string>& layers,
                                        std::vector<std::string>& problems);

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // The layers that a layer collides with, one bit each.
    uint16_t Mask(int layer) const;
    static bool ValidLayer(int layer) { return layer >= 0 && layer < kMaxLayers; }

private:
    std::array<uint16_t, kMaxLayers> masks_;
};

}  // namespace platform
