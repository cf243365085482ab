#include "fighters/Bullet.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"

namespace {

// A straight move toward a point that never overshoots it; the depth stays.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec2& to, float maxStep) {
    const glm::vec2 gap = to - glm::vec2(from);
    const float length = glm::length(gap);
    if (length <= maxStep || length == 0.0f) return {to, from.z};
    return {glm::vec2(from) + gap / length * maxStep, from.z};
}

}  // namespace

void Bullet::OnFixedStep() {
    if (index < 1 || index > 4) return;
    platform::Engine& engine = GetEngine();
    platform::Object* target = target_.Find(engine, index <= 2 ? "Player" : "Enemy");
    if (!target) return;
    platform::Object& self = GetObject();
    glm::vec2 aim = target->Position();
    if (index == 2 || index == 4) {
        // Tumbles by its own right vector read as angles in degrees (z, then x, then y).
        const glm::vec3 turn = index == 2 ? self.Right() : -self.Right();
        self.SetRotation(self.Rotation() * platform::QuatFromEuler(turn));
        const int a = engine.Rand().Range(-3, 2);
        const int b = engine.Rand().Range(-3, 2);
        aim += glm::vec2(static_cast<float>(a), static_cast<float>(b));
    }
    self.SetPosition(MoveTowards(self.Position(), aim, speed * engine.DeltaTime()));
}

void Bullet::OnRemoved() {
    platform::Engine& engine = GetEngine();
    // A scene that ends takes its bullets without a bang.
    if (engine.Unloading()) return;
    engine.CreateResource("Explosion", GetObject().Position(), glm::quat(1, 0, 0, 0));
    arena::PlayClip(arena::MainCamera(engine), "shaking");
}
