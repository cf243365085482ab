#include "match/WatchPlayer.h"

#include <algorithm>

#include "platform/engine/Engine.h"

void WatchPlayer::OnStart() { player = GetEngine().FindWithTag("Player"); }

void WatchPlayer::OnFixedStep() {
    const glm::vec3 at = player->Position();
    playerVector = glm::vec3(at.x, at.y, -10.0f);
    // A tenth of the gap per 0.02 s step; a long step jumps straight to the target.
    const float t = std::clamp(5.0f * GetEngine().DeltaTime(), 0.0f, 1.0f);
    const glm::vec3 now = GetObject().Position();
    GetObject().SetPosition(now + (playerVector - now) * t);
}
