#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// An on/off switch. A completed tap inverts isOn after the object's own pointer
// handlers (and a Button's calls) have run, then runs onChanged. onGraphic is shown
// while on, offGraphic while off.
class Toggle : public Component {
public:
    bool isOn = false;
    ObjectRef onGraphic;
    ObjectRef offGraphic;
    Array<Call> onChanged;
    bool interactable = true;

    static void Describe(Schema<Toggle>& s) {
        s.Field("isOn", &Toggle::isOn)
            .Field("onGraphic", &Toggle::onGraphic)
            .Field("offGraphic", &Toggle::offGraphic)
            .Field("onChanged", &Toggle::onChanged)
            .Field("interactable", &Toggle::interactable);
        s.Property("isOn", &Toggle::IsOn, &Toggle::SetOn);
        s.Operation("Invert", &Toggle::Invert);
    }

    bool IsOn() const { return isOn; }
    void SetOn(bool on);  // shows the graphics; runs no handlers
    void Invert();        // a completed tap: flips and runs onChanged

    void OnStart() override { Sync(); }
    void OnFrame() override { Sync(); }

private:
    void Sync();
    int shown_ = -1;  // the state the graphics show
};

}  // namespace platform
