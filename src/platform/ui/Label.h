#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// UTF-8 text inside its rect: wrapped between words, aligned "left", "center" or
// "right" and "top", "middle" or "bottom". fontSize is in reference pixels; with
// bestFit a text too big for the rect is drawn smaller, down to minFontSize.
class Label : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 40;
    std::string alignment = "center";
    std::string verticalAlignment = "middle";
    bool bold = false;
    bool wrap = true;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    bool bestFit = false;    // a text that would overflow the rect shrinks to fit ...
    float minFontSize = 20;  // ... but no smaller than this (reference pixels)

    static void Describe(Schema<Label>& s) {
        s.Field("text", &Label::text)
            .Field("color", &Label::color)
            .Field("fontSize", &Label::fontSize)
            .Field("alignment", &Label::alignment)
            .Field("verticalAlignment", &Label::verticalAlignment)
            .Field("bold", &Label::bold)
            .Field("wrap", &Label::wrap)
            .Field("outlineWidth", &Label::outlineWidth)
            .Field("outlineColor", &Label::outlineColor)
            .Field("bestFit", &Label::bestFit)
            .Field("minFontSize", &Label::minFontSize);
        s.Property("text", &Label::GetText, &Label::SetText);
        s.Property("color", &Label::GetColor, &Label::SetColor);
    }

    std::string GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace platform
