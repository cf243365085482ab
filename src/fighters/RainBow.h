#pragma once
#include "fighters/Arena.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/render/SpriteRenderer.h"

// A hazard that flickers in random colours as the player comes near, beeps when the
// player is close, and may explode when the player touches it.
class RainBow : public platform::Component {
public:
    bool explosion = false;  // a touch of the player always explodes

    static void Describe(platform::Schema<RainBow>& s) { s.Field("explosion", &RainBow::explosion).Creates("Explosion"); }

    void OnStart() override;
    void OnFixedStep() override;
    void OnContactBegin(const platform::Contact& contact) override;

private:
    // What every step acts on, found once.
    arena::KeptObject player_;
    arena::KeptSound beep_;  // played at every step while the player is close
    platform::Ref<platform::SpriteRenderer> sprite_;
    platform::Ref<platform::ClipPlayer> clip_;
    bool clipLooked_ = false;
};
