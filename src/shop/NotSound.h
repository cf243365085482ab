#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// On a control that cannot be used: a press answers with a click and the refusal sound.
class NotSound : public platform::Component {
public:
    static void Describe(platform::Schema<NotSound>&) {}

    void OnPointerDown(const platform::PointerEvent& event) override;
};
