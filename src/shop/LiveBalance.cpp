#include "shop/LiveBalance.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

void LiveBalance::OnFixedStep() {
    platform::Label& label = GetObject().RequireComponent<platform::Label>();
    std::string text = std::to_string(GetEngine().GetPrefs().GetInt(key));
    if (label.GetText() != text) label.SetText(std::move(text));
}
