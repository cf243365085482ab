#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/System.h"
#include "platform/engine/Types.h"
#include "platform/render/Bitmap.h"

struct SDL_Renderer;

namespace platform {

class Engine;
class FontCache;
class OffscreenTarget;
class Overlay;
class Object;
class Painter;
class SceneReach;
class SpriteCatalog;
class SpriteRenderer;
struct SpriteRecipe;

// Draws the scene: the world's sprites through the main camera, then the overlay (the
// canvases). In a window it lays out every frame, and the painter draws it only when it
// differs from the last; headless it draws only when a picture is asked for, into an
// offscreen software renderer made on first use.
class Renderer : public System {
public:
    // How the main camera maps the world onto an output of a given size.
    struct View {
        glm::vec2 centre{0.0f};
        float pixelsPerUnit = 72;
        glm::ivec2 size{1280, 720};
        Color background{0.16f, 0.18f, 0.24f, 1};
        glm::vec2 ToScreen(const glm::vec3& world) const;
        glm::vec2 ToWorld(glm::vec2 screen) const;
    };
    static glm::ivec2 DefaultSize() { return {1280, 720}; }

    // Provides itself to the engine and joins its systems.
    Renderer(Engine& engine, const SpriteCatalog& sprites);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // From now on draw every frame into a window's renderer (the catalogue's pictures
    // are drawn into textures here). rasterScale > 1 draws pictures finer for large outputs.
    void AttachWindow(SDL_Renderer* target, float rasterScale = 1.0f);
    // Gets the current scene's first frame in a window of that size ready before the
    // window is open: its pictures are drawn and its texts made on workers meanwhile.
    // The window's painter takes them over when it draws at that raster scale.
    void GetReadyAhead(glm::ivec2 size, float rasterScale);
    void DetachWindow();
    void SetOverlay(Overlay* overlay) { overlay_ = overlay; }

    void Draw() override;
    // Whether the window's last frame differs from the one before (so it is worth showing).
    bool FrameChanged() const;
    // The window's next frame is drawn even if unchanged (its pixels were lost).
    void Invalidate();
    // Draws the current state of the scene with a painter onto an output of that size.
    void DrawScene(Painter& painter, glm::ivec2 size);
    // The current frame as a picture (headless: offscreen, the window's size otherwise).
    Bitmap Capture(glm::ivec2 size = DefaultSize());
    // Writes Capture(size) as a PNG; a Fault when it cannot.
    void Screenshot(const std::string& path, glm::ivec2 size = DefaultSize());

    // The size pointers and the canvas refer to: the window's drawable size, else the default.
    glm::ivec2 OutputSize() const { return outputSize_; }
    void SetOutputSize(glm::ivec2 size) { outputSize_ = size; }
    View CameraView(glm::ivec2 size) const;
    Painter* WindowPainter() const { return window_.get(); }
    const SpriteCatalog& Sprites() const { return sprites_; }
    FontCache& Fonts() { return *fonts_; }
    size_t LastDrawnSprites() const { return lastDrawn_; }
    // The pictures a scene can show: those its own references reach (its objects,
    // templates, tables, clips and films, and the templates their code or a service may
    // create), sorted by name.
    const std::vector<std::string>& SceneSprites(const std::string& scene);
    // The window's pictures for the scene are still being drawn.
    bool Busy() const override;

private:
    struct Item {
        SpriteRenderer* sprite;
        int order;
        // The picture last drawn for it, found again only when its name changes.
        std::string name;
        const SpriteRecipe* recipe = nullptr;
    };
    // The shown sprites under the roots (or one tree), leaving out the trees the
    // overlay draws itself, by sortingOrder then scene order. Kept while the scene's
    // structure (and the trees left out) stand; sorted again when an order changes.
    struct DrawList {
        std::vector<Item> items;       // in drawing order
        std::vector<SpriteRenderer*> inScene;  // in scene order
        std::vector<int> orders;       // their sortingOrder as last sorted
        std::vector<const Object*> leftOut;
        uint64_t structure = 0;
    };
    DrawList& CollectSprites(Object* tree, const std::vector<const Object*>& leftOut);
    // One frame's drawing (a trial one or one to show) with these trees left out of the world.
    void DrawPass(Painter& painter, const View& view, glm::ivec2 size, const std::vector<const Object*>& leftOut);
    std::string trialFor_;  // the scene whose first frame had a trial frame before it
    void DrawItems(Painter& painter, const View& view, glm::ivec2 size, DrawList& list);
    // Has the pictures the current scene can show drawn (see Painter::Prepare), and lets
    // the others go, when the painter last prepared another scene.
    void PrepareScene(Painter& painter);
    std::map<std::string, std::vector<std::string>> sceneSprites_;

    Engine& engine_;
    const SpriteCatalog& sprites_;
    std::unique_ptr<SceneReach> reach_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<Painter> window_;
    std::unique_ptr<Painter> ahead_;  // GetReadyAhead's, until a window attaches
    // The trees the overlay draws itself are left out of the world from its first seen
    // frame on (a frame got ready ahead does not count).
    bool overlayShown_ = false;
    SDL_Renderer* windowTarget_ = nullptr;
    std::unique_ptr<OffscreenTarget> offscreen_;
    Overlay* overlay_ = nullptr;
    glm::ivec2 outputSize_ = DefaultSize();
    DrawList world_;
    std::map<const Object*, DrawList> inside_;  // the trees the overlay draws, by root
    size_t lastDrawn_ = 0;
};

}  // namespace platform
