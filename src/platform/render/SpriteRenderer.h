#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A picture of the sprite catalogue drawn in the world through its object's transform
// (a half turn about y mirrors it, a turn about z tilts it), tinted by `color`.
// Drawn by sortingOrder, then in scene order.
class SpriteRenderer : public Component {
public:
    Sprite sprite;
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    static void Describe(Schema<SpriteRenderer>& s) {
        s.Field("sprite", &SpriteRenderer::sprite)
            .Field("color", &SpriteRenderer::color)
            .Field("sortingOrder", &SpriteRenderer::sortingOrder)
            .Field("flipX", &SpriteRenderer::flipX)
            .Field("flipY", &SpriteRenderer::flipY);
        s.Property("sprite", &SpriteRenderer::GetSprite, &SpriteRenderer::SetSprite);
        s.Property("color", &SpriteRenderer::GetColor, &SpriteRenderer::SetColor);
    }

    Sprite GetSprite() const { return sprite; }
    void SetSprite(Sprite s) { sprite = std::move(s); }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace platform
