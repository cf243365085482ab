#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/physics/Rigidbody2D.h"

// The ball of the enemy's cannon: the cannon keeps turning to the player's side and
// tilting its barrel, and after a second the ball is fired at 45 degrees.
class Boom : public platform::Component {
private:
    platform::Ref<platform::Rigidbody2D> rb;
    platform::ObjectRef player;

public:
    platform::ObjectRef Cannon;
    platform::ObjectRef Kerner;

private:
    float offset = 0;

public:
    static void Describe(platform::Schema<Boom>& s) {
        s.Field("rb", &Boom::rb)
            .Field("player", &Boom::player)
            .Field("Cannon", &Boom::Cannon)
            .Field("Kerner", &Boom::Kerner)
            .Field("offset", &Boom::offset);
        s.Operation("Shot", &Boom::Shot);
    }

    void OnStart() override;
    void OnFixedStep() override;

private:
    void Shot();
};
