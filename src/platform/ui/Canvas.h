#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// The root of a screen overlay. Its children are laid out in reference pixels: the
// reference resolution is scaled uniformly to fit inside the output (the smaller of
// width/1920 and height/1080), and the canvas covers the whole output, so a wider or
// taller screen gets more room at the edges where anchors place things.
// Canvases draw over the world by sortingOrder, then in scene order.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    int sortingOrder = 0;

    static void Describe(Schema<Canvas>& s) {
        s.Field("referenceResolution", &Canvas::referenceResolution).Field("sortingOrder", &Canvas::sortingOrder);
    }

    // Known to the UI system from waking to removal, so finding the shown canvases
    // does not walk the whole world.
    void OnWake() override;
    void OnRemoved() override;
};

}  // namespace platform
