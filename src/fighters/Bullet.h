#pragma once
#include "fighters/Arena.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// A projectile homing on the player (index 1, 2) or the enemy (3, 4); 2 and 4 tumble
// and scatter their aim. Any other index stays put. It explodes whenever it is removed.
class Bullet : public platform::Component {
public:
    int index = 0;

private:
    float speed = 15;
    arena::KeptObject target_;  // whom it homes on

public:
    static void Describe(platform::Schema<Bullet>& s) {
        s.Field("index", &Bullet::index).Field("speed", &Bullet::speed).Creates("Explosion");
    }

    void OnFixedStep() override;
    void OnRemoved() override;
};
