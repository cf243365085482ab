#include "match/Parallax.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace {
// 13 units to the left of the fighter and 3 above, at its depth.
constexpr glm::vec3 kOffset{-13.0f, 3.0f, 0.0f};
}  // namespace

void Parallax::OnStart() { player = GetEngine().FindWithTag("Player"); }

void Parallax::OnFixedStep() {
    playerVector = player->Position() + kOffset;
    const float t = std::clamp(GetEngine().DeltaTime(), 0.0f, 1.0f);
    const glm::vec3 now = GetObject().Position();
    GetObject().SetPosition(now + (playerVector - now) * t);
}
