#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// Ends the run when a key goes down (the placeholder scene's way out).
class QuitOnKey : public Component {
public:
    std::string key = "Escape";

    static void Describe(Schema<QuitOnKey>& s) { s.Field("key", &QuitOnKey::key); }
    void OnFrame() override;
};

void RegisterInputComponents(class ComponentRegistry& registry);

}  // namespace platform
