#include "platform/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
constexpr size_t kMaxOpenFonts = 24;
// The font library is one for the program: starting and stopping it, and making and
// closing faces, take turns (drawing with a face of one's own needs no turn).
std::mutex libraryTurn;
}

FontCache::FontCache(std::string regularPath, std::string boldPath)
    : regular_(std::move(regularPath)), bold_(std::move(boldPath)) {}

FontCache::~FontCache() {
    std::lock_guard turn(libraryTurn);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
}

_TTF_Font* FontCache::Get(bool bold, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        last_ = key;
        return it->second;
    }
    if (failed_) return nullptr;
    std::lock_guard turn(libraryTurn);
    if (!started_) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "text: cannot start the font library: %s\n", TTF_GetError());
            failed_ = true;
            return nullptr;
        }
        started_ = true;
    }
    if (fonts_.size() >= kMaxOpenFonts) {
        // Sizes come and go with the window size; drop them all rather than track use.
        _TTF_Font* kept = nullptr;
        if (auto it = fonts_.find(last_); it != fonts_.end()) kept = it->second;
        for (auto& [k, f] : fonts_)
            if (f && f != kept) TTF_CloseFont(f);
        fonts_.clear();
        if (kept) fonts_[last_] = kept;
    }
    TTF_Font* font = TTF_OpenFont(Path(bold).c_str(), pixelSize);
    if (!font) std::fprintf(stderr, "text: cannot open the font %s: %s\n", Path(bold).c_str(), TTF_GetError());
    else if (outline > 0) TTF_SetFontOutline(font, outline);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_[key] = font;
    last_ = key;
    return font;
}

}  // namespace platform
