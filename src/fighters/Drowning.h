#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Sinks its object when it touches the water: a splash, a sound, and gone 2 s later.
class Drowning : public platform::Component {
public:
    static void Describe(platform::Schema<Drowning>& s) { s.Creates("psWater"); }

    void OnContactBegin(const platform::Contact& contact) override;
};
