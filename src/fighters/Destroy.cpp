/*
 * Gives its object a limited life from its start, and removes breakable ground it overlaps after a
 * short delay.
 */
#include "fighters/Destroy.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"

void Destroy::OnStart() { GetEngine().Destroy(GetObject(), destoyTime); }

void Destroy::OnTriggerBegin(const platform::Contact& contact) {
    platform::Object& other = *contact.other;
    const bool breaks = other.Tag() == "ground" || (other.Tag() == "ground1" && GetObject().Tag() == "Explosion");
    if (!breaks) return;
    platform::Engine& engine = GetEngine();
    engine.Destroy(other, 0.1);
    // Range includes both ends, so about one break in ten is heard.
    if (engine.Rand().Range(0, 9) == 1) arena::PlaySound(engine, "explosion");
}
