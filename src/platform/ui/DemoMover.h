#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/ui/Joystick.h"

namespace platform {

// The demo scene's walker: moves its object by a joystick, within bounds around
// where it started, and faces the way it goes (a half turn about y when going left).
class DemoMover : public Component {
public:
    Ref<Joystick> joystick;
    float speed = 4;
    glm::vec2 bounds{7, 3};

    static void Describe(Schema<DemoMover>& s) {
        s.Field("joystick", &DemoMover::joystick).Field("speed", &DemoMover::speed).Field("bounds", &DemoMover::bounds);
    }

    void OnStart() override;
    void OnFrame() override;

private:
    glm::vec3 home_{0.0f};
};

}  // namespace platform
