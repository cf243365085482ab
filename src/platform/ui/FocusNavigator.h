#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// The direction search of keyboard and gamepad focus, on control rects in canvas
// units (y up).
class FocusNavigator {
public:
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 Centre() const { return (min + max) * 0.5f; }
    };

    // The box nearest to `from` in direction `dir` ((0, 1) is up, (1, 0) right), or -1
    // when nothing lies that way. Boxes in line with `from` (overlapping it across the
    // direction) come first; then those within 45 degrees; then anything beyond it.
    static int Nearest(const Box& from, const std::vector<Box>& boxes, glm::vec2 dir);
};

}  // namespace platform
