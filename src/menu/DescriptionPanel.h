#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// A description control: its release opens the shared panel "Panel" with its own text
// in the saved language. On start it also places the arena list "Content" by level.
class DescriptionPanel : public platform::Component {
public:
    platform::Array<std::string> text;  // per language number

private:
    platform::ObjectRef panel;

public:
    static void Describe(platform::Schema<DescriptionPanel>& s) {
        s.Field("text", &DescriptionPanel::text).Field("panel", &DescriptionPanel::panel);
        s.Operation("Off", &DescriptionPanel::Off);
    }

    void OnStart() override;
    void OnFixedStep() override;
    void OnPointerUp(const platform::PointerEvent& event) override;

private:
    void Off();
};
