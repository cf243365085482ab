#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// The enemy's foot sensor: while it overlaps ground the enemy hops, once per physics
// step and ground collider. Sits on a child of the enemy with a trigger collider.
class DetectJumpEnemy : public platform::Component {
public:
    static void Describe(platform::Schema<DetectJumpEnemy>&) {}

    void OnTriggerStay(const platform::Contact& contact) override;
};
