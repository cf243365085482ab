#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"

namespace platform {

class Object;
class Painter;

// What is drawn over the world each frame (the canvases).
class Overlay {
public:
    // Draws one object's tree of world sprites through the main camera, at the
    // current point of the overlay's drawing order.
    using WorldPainter = std::function<void(Object& tree)>;

    virtual ~Overlay() = default;
    virtual void Paint(Painter& painter, glm::ivec2 screenSize, const WorldPainter& world) = 0;
    // The trees the overlay draws through the WorldPainter (whether or not their place in
    // it is shown now); the world pass leaves them out, so that they are drawn once, in
    // the overlay's order, and never behind it.
    virtual const std::vector<ObjectRef>& DrawnInside() const = 0;
};

}  // namespace platform
