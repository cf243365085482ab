/*
 * Finds text labels in the object tree and writes saved balances into them; a lookup that has to
 * succeed throws a Fault naming the object.
 */
#include "shop/ShopLook.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

namespace shop {

platform::Label* FirstLabel(const platform::Object& o) {
    if (auto* label = o.GetComponent<platform::Label>()) return label;
    // A child's whole subtree is searched before its next sibling, so a label deep under the first
    // child wins over one directly on the second.
    for (auto& child : o.Children())
        if (auto* label = FirstLabel(*child)) return label;
    return nullptr;
}

platform::Label& FirstLabelIn(const platform::Object& o) {
    if (platform::Label* label = FirstLabel(o)) return *label;
    throw platform::Fault("no text label on " + o.Name());
}

platform::Label& BalanceLabel(platform::Engine& engine, const std::string& name) {
    platform::Object* o = engine.FindAny(name);
    if (!o) throw platform::Fault("no object named " + name);
    return o->RequireComponent<platform::Label>();
}

void ShowSaved(platform::Engine& engine, const std::string& label, const char* key) {
    BalanceLabel(engine, label).SetText(std::to_string(engine.GetPrefs().GetInt(key)));
}

}  // namespace shop
