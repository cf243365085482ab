#pragma once
#include <glm/glm.hpp>

namespace platform {

class Painter;

// What is drawn over the world each frame (the canvases).
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void Paint(Painter& painter, glm::ivec2 screenSize) = 0;
};

}  // namespace platform
