/*
 * Reacts to touching a body named exactly "Water" with effects and a delayed removal.
 */
#include "fighters/Drowning.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

void Drowning::OnContactBegin(const platform::Contact& contact) {
    if (contact.otherBody->Name() != "Water") return;
    platform::Engine& engine = GetEngine();
    platform::Object& self = GetObject();
    engine.CreateResource("psWater", self.Position(), glm::quat(1, 0, 0, 0));
    // Hidden at once, because the object stays in the scene until its removal.
    self.RequireComponent<platform::SpriteRenderer>().SetEnabled(false);
    arena::PlaySound(engine, "pwater");
    engine.Destroy(self, 2.0);
}
