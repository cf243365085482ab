#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {
class Engine;
class Label;
class Dropdown;
}  // namespace platform

// The controls screen (the scene "controls", reached from the settings): every action of
// the fight and of the menus with its keys and gamepad buttons. Choosing a row waits for
// the next key or button and binds it to that action in place of that device's inputs;
// an input another action of the same group had is swapped (that action takes the old
// ones, and the prompt says so). Nothing pressed for a few seconds, or a click or touch,
// leaves the binding as it was. Restore puts every default back; the touch-controls
// drop-down is the player's choice for the on-screen controls. Back returns to the menu.
class ControlsScreen : public platform::Component {
public:
    platform::Ref<platform::Label> prompt;
    platform::Ref<platform::Dropdown> touchControls;
    // Texts per language number; {0} is the action, {1} the other action.
    platform::Array<std::string> waitText;
    platform::Array<std::string> boundText;
    platform::Array<std::string> swapText;
    platform::Array<std::string> cancelText;
    platform::Array<std::string> defaultsText;
    platform::Array<std::string> idleText;
    // The touch-controls choices per language, "automatic|always|never".
    platform::Array<std::string> touchOptions;
    float waitSeconds = 6;

    static void Describe(platform::Schema<ControlsScreen>& s);
    static ControlsScreen& Of(platform::Engine& engine);

    void OnStart() override;
    void OnFrame() override;
    void OnRemoved() override;

    void Choose(std::string action);
    void RestoreDefaults();
    void TouchControlsChanged();
    void Back();
    const std::string& Waiting() const { return waiting; }

private:
    std::string Text(const platform::Array<std::string>& texts, const std::string& a = "", const std::string& b = "") const;
    std::string LabelOf(const std::string& action) const;
    void Bind(bool keyboard, const std::string& input);
    void StopWaiting();
    void FillRows();

    std::string waiting;      // the action waiting for its new input; "" for none
    uint64_t waitFrame = 0;   // the frame the wait began (its own press binds nothing)
    double waitUntil = 0;
};
