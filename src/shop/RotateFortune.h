#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// On the wheel of fortune's pointer, beside its trigger outline: turns the wheel at a
// speed that falls evenly, and once it has stopped pays the sector under the pointer
// into the coins (or nudges the wheel off a sector that does not pay).
class RotateFortune : public platform::Component {
private:
    float speed = 0;  // degrees per fixed step; stopped at 0 or below

public:
    platform::ObjectRef Fortune;  // the wheel; its sectors are its children

    static void Describe(platform::Schema<RotateFortune>& s) {
        s.Field("speed", &RotateFortune::speed).Field("Fortune", &RotateFortune::Fortune);
        s.Operation("GeneratorSpeed", &RotateFortune::GeneratorSpeed).Operation("OffPanel", &RotateFortune::OffPanel);
    }

    void GeneratorSpeed();
    void OnFixedStep() override;
    void OnTriggerStay(const platform::Contact& contact) override;

    // Slowing per second, the nudge off a sector that does not pay, and the spin's range.
    static constexpr float kSlowing = 2;
    static constexpr float kNudge = 1.2f;
    static constexpr float kSlowest = 9, kFastest = 11;

private:
    void OffPanel();
};
