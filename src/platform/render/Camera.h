#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// The view of the world: an orthographic camera at its object's position showing
// orthographicSize world units above and below the centre; the width follows the
// output's aspect. fieldOfView is kept for game code that reads or animates it.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.16f, 0.18f, 0.24f, 1};
    float fieldOfView = 60;
    // Whether game code zooms this camera by orthographicSize (true) or by fieldOfView;
    // the renderer draws orthographic either way.
    bool orthographic = true;
    // Width over height of the view; 0 or less follows the output's shape.
    float aspect = 0;

    static void Describe(Schema<Camera>& s) {
        s.Field("orthographicSize", &Camera::orthographicSize)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("orthographic", &Camera::orthographic)
            .Field("aspect", &Camera::aspect);
    }

    // The view's width over its height: `aspect` when set, else the output's (the
    // window's drawable size, or the default output when headless).
    float Aspect() const;
};

}  // namespace platform
