#include "shop/ShopLook.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

namespace shop {

platform::Label& LabelNamed(platform::Engine& engine, const std::string& name) {
    return engine.FindByName(name)->RequireComponent<platform::Label>();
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
