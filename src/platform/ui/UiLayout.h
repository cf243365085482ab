#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiPlacement.h"

namespace platform {

class Canvas;
class Engine;
class Object;

// Canvas scaling and the walk over a canvas's widgets in drawing order.
class UiLayout {
public:
    // Reference pixels to output pixels: the reference resolution fits inside the output.
    static float Scale(glm::vec2 reference, glm::ivec2 screen);
    // Canvas units (y up) to output pixels (y down).
    static glm::mat3 CanvasToScreen(float scale, glm::ivec2 screen);
    static glm::vec2 ScreenToCanvas(glm::vec2 screen, float scale, glm::ivec2 size);
    // The canvas object's own placement: the whole output, in reference pixels.
    static UiPlacement Root(const Canvas& canvas, glm::ivec2 screen);
    // The nearest canvas at or above an object; nullptr when it is not on one.
    static Canvas* CanvasOf(const Object& o);
    // An object's placement on its canvas; nullopt when it is on none.
    static std::optional<UiPlacement> Place(const Object& o, glm::ivec2 screen);
    // Shown canvases in drawing order.
    static std::vector<Canvas*> Canvases(const Engine& engine);

    // Visits a canvas's shown objects in drawing order (parents before children).
    // enter returns whether to go into the children; leave follows them.
    struct Visitor {
        std::function<bool(Object&, const UiPlacement&)> enter;
        std::function<void(Object&)> leave;
    };
    static void Walk(Canvas& canvas, glm::ivec2 screen, const Visitor& v);
};

}  // namespace platform
