#pragma once
#include <memory>

#include <glm/glm.hpp>

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

class FontCache;
class Painter;
class SpriteCatalog;

// A software renderer drawing into memory, for screenshots of headless runs: made on
// the first screenshot, grown when a larger one is asked for.
class OffscreenTarget {
public:
    OffscreenTarget(const SpriteCatalog& sprites, FontCache& fonts);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // A painter that can draw a picture of this size.
    Painter& Prepare(glm::ivec2 size);

private:
    void Release();
    const SpriteCatalog& sprites_;
    FontCache& fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
};

}  // namespace platform
