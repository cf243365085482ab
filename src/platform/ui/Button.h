#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A pressable control. A press runs onDown, a release onUp, and a release that ends
// over the button (a completed tap) then onClick; every component of the object also
// gets OnPointerDown / OnPointerUp. While held its Image is tinted by pressedColor.
class Button : public Component {
public:
    Array<Call> onDown;
    Array<Call> onUp;
    Array<Call> onClick;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    bool focusable = true;  // false: keyboard and gamepad focus pass it by (a backdrop, a hidden spot)

    static void Describe(Schema<Button>& s) {
        s.Field("onDown", &Button::onDown)
            .Field("onUp", &Button::onUp)
            .Field("onClick", &Button::onClick)
            .Field("interactable", &Button::interactable)
            .Field("pressedColor", &Button::pressedColor)
            .Field("focusable", &Button::focusable);
        s.Property("pressed", &Button::Pressed);
    }

    bool Pressed() const { return held_ > 0; }
    // Called by the pointer routing, in this order around the pointer hooks.
    void RunDown();
    void RunUp(bool completed);

private:
    void RunAll(const Array<Call>& calls, const char* what);
    int held_ = 0;  // pointers holding it
};

}  // namespace platform
