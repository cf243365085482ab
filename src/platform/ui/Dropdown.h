#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A drop-down list: a tap opens the options under it (above when there is no room),
// a tap on one selects it. `value` is the selected entry number; `label` (a Label)
// shows the selected text.
class Dropdown : public Component {
public:
    Array<std::string> options;
    int value = 0;
    ObjectRef label;
    Array<Call> onChanged;
    float fontSize = 40;
    Color textColor{0.1f, 0.1f, 0.14f, 1};
    Color popupColor{0.96f, 0.96f, 0.98f, 1};
    Color highlightColor{0.55f, 0.75f, 1.0f, 1};
    bool interactable = true;

    static void Describe(Schema<Dropdown>& s) {
        s.Field("options", &Dropdown::options)
            .Field("value", &Dropdown::value)
            .Field("label", &Dropdown::label)
            .Field("onChanged", &Dropdown::onChanged)
            .Field("fontSize", &Dropdown::fontSize)
            .Field("textColor", &Dropdown::textColor)
            .Field("popupColor", &Dropdown::popupColor)
            .Field("highlightColor", &Dropdown::highlightColor)
            .Field("interactable", &Dropdown::interactable);
        s.Property("value", &Dropdown::Value, &Dropdown::SetValue);
        s.Property("text", &Dropdown::Text);
        s.Operation("Select", &Dropdown::Select);
    }

    int Value() const { return value; }
    void SetValue(int v);          // clamped to the options; runs no handlers
    void Select(int entry);        // a choice by the player: runs onChanged when it changes
    std::string Text() const;      // the selected option, "" when there are none

    void OnStart() override { Sync(); }
    void OnFrame() override { Sync(); }

private:
    void Sync();
};

}  // namespace platform
