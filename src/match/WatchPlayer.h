#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// On the arena camera: follows the player's fighter with smoothing, at depth -10.
class WatchPlayer : public platform::Component {
private:
    platform::ObjectRef player;
    glm::vec3 playerVector{0.0f};

public:
    static void Describe(platform::Schema<WatchPlayer>& s) {
        s.Field("player", &WatchPlayer::player).Field("playerVector", &WatchPlayer::playerVector);
    }

    void OnStart() override;
    void OnFixedStep() override;
};
