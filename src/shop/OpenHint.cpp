/*
 * Shows the hint panel on press and has the main camera's BuyUpdate refresh that upgrade's hint
 * and price; release hides the panel.
 */
#include "shop/OpenHint.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "shop/BuyUpdate.h"

void OpenHint::OnPointerDown(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "swipeWeapon");
    panelHint->SetActive(true);
    const std::string& name = GetObject().Name();
    // Names must match exactly; under any other name the panel still opens, but nothing is
    // refreshed.
    if (name == "TitsItemDoubleDamage") arena::MainCamera(engine).RequireComponent<BuyUpdate>().DoubleDamage();
    else if (name == "TitsItemVampirism") arena::MainCamera(engine).RequireComponent<BuyUpdate>().Vampirism();
    else if (name == "TitsItemRTS") arena::MainCamera(engine).RequireComponent<BuyUpdate>().RTS();
}

void OpenHint::OnPointerUp(const platform::PointerEvent&) { panelHint->SetActive(false); }
