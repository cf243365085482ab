#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {

// A screen or a dialog: while shown it takes every press that lands on its rect (what
// is drawn behind it cannot be reached through it), and the top-most shown panel holds
// the keyboard and gamepad focus. `firstSelected` is the control focused when the panel
// opens (the first focusable control in drawing order when empty); `onBack` runs on
// Escape or the gamepad's B, and the press then goes no further; `anyKey` is a control
// that any key or gamepad button activates (a film's Skip).
class Panel : public Component {
public:
    ObjectRef firstSelected;
    Array<Call> onBack;
    ObjectRef anyKey;

    static void Describe(Schema<Panel>& s) {
        s.Field("firstSelected", &Panel::firstSelected).Field("onBack", &Panel::onBack).Field("anyKey", &Panel::anyKey);
    }
};

}  // namespace platform
