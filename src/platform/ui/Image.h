#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A picture stretched over its rect (a plain colour when there is no sprite). Sprites
// with slice borders keep their corners. `fill` shows part of it: "horizontal" from
// the left, "vertical" from the bottom, "radial" clockwise from the top.
class Image : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    float fill = 1;
    std::string fillMethod = "horizontal";
    bool preserveAspect = false;

    static void Describe(Schema<Image>& s) {
        s.Field("sprite", &Image::sprite)
            .Field("color", &Image::color)
            .Field("fill", &Image::fill)
            .Field("fillMethod", &Image::fillMethod)
            .Field("preserveAspect", &Image::preserveAspect);
        s.Property("sprite", &Image::GetSprite, &Image::SetSprite);
        s.Property("fill", &Image::GetFill, &Image::SetFill);
        s.Property("color", &Image::GetColor, &Image::SetColor);
    }

    Sprite GetSprite() const { return sprite; }
    void SetSprite(Sprite s) { sprite = std::move(s); }
    float GetFill() const { return fill; }
    void SetFill(float f) { fill = f < 0 ? 0 : f > 1 ? 1 : f; }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace platform
