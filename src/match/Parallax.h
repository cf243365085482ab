#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// On a background layer: trails the player's fighter from a fixed offset, five times
// more slowly than the camera, so the backdrop lags behind the action.
class Parallax : public platform::Component {
private:
    platform::ObjectRef player;
    glm::vec3 playerVector{0.0f};

public:
    static void Describe(platform::Schema<Parallax>& s) {
        s.Field("player", &Parallax::player).Field("playerVector", &Parallax::playerVector);
    }

    void OnStart() override;
    void OnFixedStep() override;
};
