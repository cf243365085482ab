/*
 * Breaks UTF-8 text into lines, measures them with SDL_ttf and searches for a font size at which a
 * text fits its box. Measure wraps through WrapLines and takes the widest line and the total
 * height, Fits compares that extent with the box, and BestFit calls Fits at falling sizes until
 * one passes. Nothing is kept here between calls; fonts come from the cache the caller passes in.
 */
#include "platform/render/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/FontCache.h"

namespace platform {

namespace {

// Number of bytes taken by the first `count` characters of a UTF-8 text.
size_t Utf8Bytes(const std::string& s, int count) {
    size_t i = 0;
    while (i < s.size() && count > 0) {
        // Steps over a character's first byte, and the loop below over its continuation bytes
        // (10xxxxxx), so a cut never lands inside a character: a two-byte "é" counts as one.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return i;
}

}  // namespace

// Empty text and a failed measurement both count as 0 pixels wide.
int TextLayout::Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> TextLayout::WrapLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With `<=` a text ending in a line break gets one more pass and a last empty line: "a\n"
    // gives "a" and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                // Two spaces in a row give an empty word, which keeps the second space: "a  b"
                // grows as "a", "a ", "a  b". Leading spaces vanish, since an empty line takes the
                // word alone.
                std::string candidate = line.empty() ? word : line + " " + word;
                if (Width(font, candidate) <= maxWidth) {
                    line = candidate;
                } else {
                    if (!line.empty()) lines.push_back(line);
                    line = word;
                    // Cuts off full pieces until the rest fits; that rest stays the open line, so
                    // the next word can still join it.
                    while (Width(font, line) > maxWidth) {
                        int extent = 0, count = 0;
                        TTF_MeasureUTF8(font, line.c_str(), maxWidth, &extent, &count);
                        // At least one character goes each time, even when none fits, or the loop
                        // would not end.
                        size_t cut = Utf8Bytes(line, std::max(1, count));
                        lines.push_back(line.substr(0, cut));
                        line = line.substr(cut);
                    }
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}


TextLayout::Extent TextLayout::Measure(FontCache& fonts, const std::string& text, bool bold, int pixelSize, int wrapWidth) {
    Extent e;
    TTF_Font* font = fonts.Get(bold, pixelSize);
    if (!font || text.empty()) return e;
    std::vector<std::string> lines = WrapLines(font, text, wrapWidth);
    for (auto& l : lines) e.size.x = std::max(e.size.x, Width(font, l));
    // Line skips between the lines, plus the full height of one: with a skip of 20 and a height of
    // 18, three lines make 2 * 20 + 18 = 58.
    e.size.y = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    if (wrapWidth > 0) {
        // A word cut in two is an overflow too, though its pieces fit the width.
        size_t start = 0;
        while (start < text.size() && !e.brokenWord) {
            size_t end = text.find_first_of(" \n", start);
            std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (Width(font, word) > wrapWidth) e.brokenWord = true;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return e;
}

bool TextLayout::Fits(FontCache& fonts, const std::string& text, bool bold, int pixelSize, bool wrap, glm::vec2 box) {
    if (text.empty()) return true;
    // At least 1, because 0 would turn wrapping off.
    int wrapWidth = wrap ? std::max(1, static_cast<int>(box.x)) : 0;
    Extent e = Measure(fonts, text, bold, pixelSize, wrapWidth);
    // Half a pixel of slack across (the box and the text are rounded differently), and
    // a fifth of the size in height: a line's height holds room above capitals and below
    // the baseline that a single line may spend.
    return !e.brokenWord && static_cast<float>(e.size.x) <= box.x + 0.5f &&
           static_cast<float>(e.size.y) <= box.y + 0.5f + 0.2f * static_cast<float>(pixelSize);
}

float TextLayout::BestFit(FontCache& fonts, const std::string& text, bool bold, bool wrap, float fontSize,
                          float minFontSize, glm::vec2 box, float unit) {
    float lo = std::min(minFontSize, fontSize);
    // From 40 down to 20 the step is 1; from 14 down to 10 it would be 0.2 and is raised to 0.5.
    float step = std::max(0.5f, (fontSize - lo) / 20.0f);
    for (float size = fontSize; size > lo; size -= step) {
        int px = static_cast<int>(std::lround(size * unit));
        if (px >= 2 && Fits(fonts, text, bold, px, wrap, box * unit)) return size;
    }
    // The minimum is returned untested, so getting it back does not prove that the text fits.
    return lo;
}

}  // namespace platform
