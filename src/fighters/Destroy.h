#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Removes its object after destoyTime seconds, and breaks the ground it overlaps:
// "ground" by anything that carries it, "ground1" only by explosions.
class Destroy : public platform::Component {
public:
    float destoyTime = 0;

    static void Describe(platform::Schema<Destroy>& s) { s.Field("destoyTime", &Destroy::destoyTime); }

    void OnStart() override;
    void OnTriggerBegin(const platform::Contact& contact) override;
};
