/*
 * Keeps a surface, a software renderer on it and a Painter, and uses them again while the asked
 * size fits. Prepare sets the viewport to that size, so a smaller picture lands in the top-left
 * corner. A larger one replaces all three, which ends the life of a Painter returned earlier.
 */
#include "platform/render/OffscreenTarget.h"

#include <SDL2/SDL.h>

#include "platform/engine/Fault.h"
#include "platform/render/Painter.h"

namespace platform {

OffscreenTarget::OffscreenTarget(const SpriteCatalog& sprites, FontCache& fonts) : sprites_(sprites), fonts_(fonts) {}

OffscreenTarget::~OffscreenTarget() { Release(); }

// The painter destroys its textures while their renderer still exists, and the renderer goes
// before the surface it draws into.
void OffscreenTarget::Release() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

Painter& OffscreenTarget::Prepare(glm::ivec2 size) {
    if (size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192)
        throw Fault("a screenshot must be 1 to 8192 pixels a side");
    if (surface_ && size.x <= surface_->w && size.y <= surface_->h) {
        SDL_Rect view{0, 0, size.x, size.y};
        SDL_RenderSetViewport(renderer_, &view);
        return *painter_;
    }
    // Each side grows by itself: 800x600 followed by 600x900 makes 800x900, which fits both from
    // then on.
    glm::ivec2 grown = surface_ ? glm::max(size, glm::ivec2(surface_->w, surface_->h)) : size;
    Release();
    // The same software renderer a window on the offscreen video driver gets, drawing
    // straight into a surface: no display or video driver is needed.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, grown.x, grown.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw Fault(std::string("cannot make a picture to draw into: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw Fault(std::string("cannot start the software renderer: ") + SDL_GetError());
    painter_ = std::make_unique<Painter>(renderer_, sprites_, fonts_, 1.0f);
    SDL_Rect view{0, 0, size.x, size.y};
    SDL_RenderSetViewport(renderer_, &view);
    return *painter_;
}

}  // namespace platform
