/*
 * Flips the switch and keeps its two graphics in step; Sync touches them only when isOn differs
 * from the state last shown.
 */
#include "platform/ui/Toggle.h"

#include "platform/engine/Engine.h"

namespace platform {

void Toggle::Sync() {
    if (shown_ == (isOn ? 1 : 0)) return;
    shown_ = isOn ? 1 : 0;
    if (Object* on = onGraphic.Get()) on->SetActive(isOn);
    if (Object* off = offGraphic.Get()) off->SetActive(!isOn);
}

void Toggle::SetOn(bool on) {
    isOn = on;
    Sync();
}

void Toggle::Invert() {
    SetOn(!isOn);
    Engine& e = GetEngine();
    // A copy, so a call may change onChanged while the loop runs.
    std::vector<Call> list = onChanged.Items();
    for (auto& c : list) e.Guard("Toggle.onChanged on " + GetObject().Name(), [&] { e.Invoke(c); });
}

}  // namespace platform
