#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// On an upgrade's item: its hint panel shows while the item is held, with the hint of
// the current level (the item's own name says which upgrade it is).
class OpenHint : public platform::Component {
public:
    platform::ObjectRef panelHint;

    static void Describe(platform::Schema<OpenHint>& s) { s.Field("panelHint", &OpenHint::panelHint); }

    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnPointerUp(const platform::PointerEvent& event) override;
};
