#include "fighters/Boom.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"

void Boom::OnStart() {
    player = GetEngine().FindByName("Player");
    rb = &GetObject().RequireComponent<platform::Rigidbody2D>();
    Schedule("Shot", 1.0);
}

void Boom::OnFixedStep() {
    // Without a player there is nothing to aim at; the shot keeps the last strength.
    if (!player) return;
    const float cx = Cannon->Position().x;
    const float px = player->Position().x;
    // The product of the positions themselves, so the strength depends on where the
    // pair stands in the arena.
    offset = std::sqrt(std::abs(cx * px)) / 0.9f;
    if (cx > px) {
        Cannon->SetLocalRotation(platform::QuatFromEuler({0, 180, 0}));
        Kerner->SetLocalRotation(platform::QuatFromEuler({0, 0, -(cx - px)}));
        Kerner->SetLocalPosition({0, (cx - px) / -100.0f, 0});
    } else if (cx < px) {
        Cannon->SetLocalRotation(glm::quat(1, 0, 0, 0));
        Kerner->SetLocalRotation(platform::QuatFromEuler({0, 0, cx - px}));
        Kerner->SetLocalPosition({0, (cx - px) / 100.0f, 0});
    }
}

void Boom::Shot() {
    platform::Object& ball = GetObject();
    ball.SetLocalPosition({1.5f, 0.05f, 0});
    rb->SetGravityScale(1);
    rb->AddImpulse(glm::vec2(ball.Right()) * offset);
    rb->AddImpulse(glm::vec2(ball.Up()) * offset);
}
