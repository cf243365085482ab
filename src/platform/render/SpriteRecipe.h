#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/render/Bitmap.h"
#include "platform/render/Rasterizer.h"

namespace platform {

// One picture of the sprite catalogue as content/sprites/*.json describes it: a pixel
// size, a pivot, pixels per world unit, optional slice borders and a list of vector
// shapes painted in order (see docs/sprites.md).
class SpriteRecipe {
public:
    std::string name;
    glm::ivec2 size{100, 100};   // pixels
    glm::vec2 pivot{0.5f, 0.5f};  // fraction of the size from the bottom-left corner
    float pixelsPerUnit = 100;
    glm::vec4 slice{0.0f};        // left, top, right, bottom borders in pixels; zero for none

    // Reads a recipe; problems are appended as "WHERE.key: message" and reading goes on.
    static SpriteRecipe Read(const std::string& name, const nlohmann::json& recipe, const std::string& where,
                             std::vector<std::string>& problems);

    // The picture at `scale` times its pixel size.
    Bitmap Draw(float scale = 1.0f) const;
    glm::vec2 WorldSize() const { return glm::vec2(size) / pixelsPerUnit; }
    bool Sliced() const { return slice != glm::vec4(0.0f); }

private:
    struct Shape {
        enum class Kind { Rect, RoundRect, Ellipse, Polygon, Line } kind = Kind::Rect;
        glm::vec2 a{0.0f}, b{0.0f};  // rect: top-left and size; ellipse: centre and radii
        float radius = 0;            // round rect corners
        std::vector<glm::vec2> points;
        bool closed = true;
        bool smooth = false;
        bool hasFill = false;
        Rasterizer::Paint fill;
        glm::vec4 outline{0.0f};
        float outlineWidth = 0;
        float width = 1;             // line width
        enum class Cap { Round, Butt, Square } cap = Cap::Round;
        float rotate = 0;            // degrees, clockwise about the shape's centre
    };
    std::vector<Shape> shapes_;
};

}  // namespace platform
