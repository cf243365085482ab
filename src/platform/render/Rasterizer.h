#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Bitmap.h"

namespace platform {

// Antialiased filling of closed outlines into an RGBA picture. Each Fill accumulates
// the exact signed area every edge covers in each pixel, so edges are smooth without
// supersampling; parts of one fill that overlap in the same turning direction merge,
// opposite ones cut holes. Coordinates are pixels, y down.
class Rasterizer {
public:
    using Contour = std::vector<glm::vec2>;
    enum class Gradient { None, Vertical, Horizontal, Radial };
    // A colour, or a blend from `from` to `to` across a box (top to bottom, left to
    // right, or centre to rim).
    struct Paint {
        glm::vec4 from{1.0f};
        glm::vec4 to{1.0f};
        Gradient gradient = Gradient::None;
        glm::vec2 boxMin{0.0f}, boxMax{1.0f};
    };

    Rasterizer(int width, int height);
    void Fill(const std::vector<Contour>& contours, const Paint& paint);
    Bitmap Take() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Edge(glm::vec2 a, glm::vec2 b);
    void Deposit(int row, float xa, float xb, float d);
    glm::vec4 ColorAt(const Paint& p, float x, float y) const;

    int width_, height_, stride_;
    std::vector<float> area_;        // per-row area accumulation, stride_ wide
    std::vector<glm::vec4> canvas_;  // premultiplied colour
};

}  // namespace platform
