#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {
class Label;
}  // namespace platform

// Shows the actions of one group (the fight's on the pause panel) with the keys and
// gamepad buttons bound to them now, one line per action in three columns, in the
// saved language. Filled when it starts and again whenever it is shown.
class BindingsText : public platform::Component {
public:
    std::string group = "arena";
    platform::Ref<platform::Label> names;
    platform::Ref<platform::Label> keys;
    platform::Ref<platform::Label> pad;

    static void Describe(platform::Schema<BindingsText>& s);

    void OnStart() override { Fill(); }
    void OnActivated() override;
    void Fill();
};
