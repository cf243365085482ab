/*
 * Keeps the selected entry, the label's text and the change handlers in step. Select rejects a bad
 * entry, then stores it through SetValue, which clamps, syncs the label and runs no handlers.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace platform {

void Dropdown::SetValue(int v) {
    value = options.Empty() ? 0 : std::clamp(v, 0, options.Length() - 1);
    Sync();
}

void Dropdown::Select(int entry) {
    if (entry < 0 || entry >= options.Length())
        throw Fault("drop-down " + GetObject().Name() + " has no entry " + std::to_string(entry) + " (" +
                    std::to_string(options.Length()) + " options)");
    if (entry == value) return;
    SetValue(entry);
    Engine& e = GetEngine();
    // A copy, so a handler may change onChanged during the loop.
    std::vector<Call> list = onChanged.Items();
    for (auto& c : list) e.Guard("Dropdown.onChanged on " + GetObject().Name(), [&] { e.Invoke(c); });
}

std::string Dropdown::Text() const {
    // value is a public field that can be set without SetValue's clamp, so the range is checked
    // again.
    if (value < 0 || value >= options.Length()) return "";
    return options[value];
}

void Dropdown::Sync() {
    if (Object* o = label.Get())
        if (auto* l = o->GetComponent<Label>()) l->text = Text();
}

}  // namespace platform
