/*
 * Spins the wheel of fortune and pays the sector it stops on. GeneratorSpeed draws a starting
 * speed, OnFixedStep wears it down while turning the wheel, and once it is no longer positive
 * OnTriggerStay acts on the sector being touched. A paying sector credits the profile and closes
 * the panel; a "NotCoin" sector sets the speed again so the wheel moves on.
 */
#include "shop/RotateFortune.h"

#include <glm/gtc/quaternion.hpp>

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/TextForms.h"
#include "platform/ui/Label.h"
#include "profile/ProfileKeys.h"
#include "profile/Saturating.h"
#include "shop/ShopLook.h"

void RotateFortune::GeneratorSpeed() {
    platform::Engine& engine = GetEngine();
    speed = engine.Rand().Range(kSlowest, kFastest);
    arena::PlaySound(engine, "case");
}

void RotateFortune::OnFixedStep() {
    if (speed <= 0) return;
    // Speed is in degrees per fixed step, so a speed of 5 turns the wheel 5 degrees in this step;
    // only the slowing is scaled by time. The last subtraction may take it below zero, which
    // counts as stopped.
    speed -= kSlowing * GetEngine().FixedDeltaTime();
    // About the axis opposite to the pointer's forward, in the wheel's own frame:
    // clockwise on screen while the pointer faces into it.
    const glm::vec3 axis = -GetObject().Forward();
    platform::Object& wheel = *Fortune;
    wheel.SetLocalRotation(wheel.LocalRotation() * glm::angleAxis(glm::radians(speed), glm::normalize(axis)));
}

void RotateFortune::OnTriggerStay(const platform::Contact& contact) {
    platform::Object& sector = *contact.other;
    if (speed > 0) return;
    if (sector.Tag() == "Coin") {
        platform::Engine& engine = GetEngine();
        platform::Prefs& prefs = engine.GetPrefs();
        // Contact goes on after the wheel stops, so without the new tag each further call would
        // pay again; RandomValue restores "Coin" when it next draws.
        sector.SetTag("Untagged");  // pays once
        platform::Label& label = shop::FirstLabelIn(sector);
        label.SetText("+" + label.GetText());
        label.SetColor(shop::kGreen);
        // The label was rewritten above, so "50" is parsed here as "+50" and the parser has to
        // accept the plus sign.
        std::optional<int32_t> won = platform::ParseInt(label.GetText());
        if (!won) throw platform::Fault("the wheel's sector " + sector.Name() + " does not show a whole number: \"" + label.GetText() + "\"");
        prefs.SetInt(profile::kCoin, profile::SaturatingAdd(prefs.GetInt(profile::kCoin), *won));
        arena::PlayClip(*engine.FindByName("PanelWheelFortune"), "ClosePanelWheelFortune");
        shop::ShowSaved(engine, "CoinShop", profile::kCoin);
        arena::PlaySound(engine, "win");
        // The delay leaves the closing clip and the green amount time to be seen before OffPanel
        // deactivates the panel.
        Schedule("OffPanel", 1.0);
    } else if (sector.Tag() == "NotCoin") {
        speed = kNudge;
    }
}

void RotateFortune::OffPanel() { GetEngine().FindByName("PanelWheelFortune")->SetActive(false); }
