#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct _TTF_Font;

namespace platform {

class FontCache;

// How text falls into lines, and how big it comes out: the one rule that drawing,
// best fit and the content check share.
class TextLayout {
public:
    static int Width(_TTF_Font* font, const std::string& s);
    // Lines no wider than maxWidth pixels (0: only at line breaks), broken between
    // words, and inside a word only when it alone is too wide.
    static std::vector<std::string> WrapLines(_TTF_Font* font, const std::string& text, int maxWidth);

    struct Extent {
        glm::ivec2 size{0, 0};     // pixels
        bool brokenWord = false;   // a word alone was wider than the lines
    };
    // The text at a pixel size, wrapped at wrapWidth pixels (0: no wrapping).
    static Extent Measure(FontCache& fonts, const std::string& text, bool bold, int pixelSize, int wrapWidth);

    // Whether the text fits a box of `box` pixels at a pixel size.
    static bool Fits(FontCache& fonts, const std::string& text, bool bold, int pixelSize, bool wrap, glm::vec2 box);
    // The largest font size from fontSize down to minFontSize (in steps of a
    // twentieth of the way, in the box's units) at which the text fits; `unit` is pixels
    // per unit. minFontSize when nothing fits.
    static float BestFit(FontCache& fonts, const std::string& text, bool bold, bool wrap, float fontSize,
                         float minFontSize, glm::vec2 box, float unit);
};

}  // namespace platform
