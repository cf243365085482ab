#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {
class Label;
}  // namespace platform

// One row of the controls screen: an action's name in the saved language, its keys and
// its gamepad buttons. Choosing the row (its button) asks the screen to wait for the
// new key or button.
class ControlRow : public platform::Component {
public:
    std::string action;
    platform::Ref<platform::Label> nameLabel;
    platform::Ref<platform::Label> keysLabel;
    platform::Ref<platform::Label> padLabel;

    static void Describe(platform::Schema<ControlRow>& s);

    void OnStart() override { Fill(); }
    void Fill();
    void Choose();
    // While the screen waits for this row's new input its columns say so.
    void ShowWaiting(const std::string& text);
};
