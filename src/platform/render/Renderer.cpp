/*
 * Turns the scene's enabled sprites into screen quads and hands them to a Painter, the world first
 * and the overlay after it. Draw, Capture and, unless another scene is pending, GetReadyAhead
 * share one path: DrawScene prepares pictures, works out the view and runs DrawPass, which goes
 * through CollectSprites and DrawItems. The sprite lists persist between frames and hold raw
 * pointers, so they rely on the engine's structure version changing whenever objects or components
 * do.
 */
#include "platform/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneReach.h"
#include "platform/render/Camera.h"
#include "platform/render/FontCache.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Overlay.h"
#include "platform/render/Painter.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

namespace {
std::string FontPath(Engine& engine, const char* key, const std::string& fallback) {
    const Json& s = engine.GetContent().Settings();
    // Each test guards the lookup after it, so a missing section, a missing key or a value that is
    // not a string ends in the fallback.
    if (s.contains("fonts") && s["fonts"].is_object() && s["fonts"].contains(key) && s["fonts"][key].is_string())
        return s["fonts"][key].get<std::string>();
    return fallback;
}
}  // namespace

// World y points up and screen y down, hence the minus. With a 1280x720 output, centre (0, 0) and
// 72 pixels per unit, world (1, 1) lands on (712, 288).
glm::vec2 Renderer::View::ToScreen(const glm::vec3& w) const {
    return {static_cast<float>(size.x) * 0.5f + (w.x - centre.x) * pixelsPerUnit,
            static_cast<float>(size.y) * 0.5f - (w.y - centre.y) * pixelsPerUnit};
}

// Exact inverse of ToScreen, for turning pointer positions into world ones; pixelsPerUnit must not
// be zero.
glm::vec2 Renderer::View::ToWorld(glm::vec2 s) const {
    return {centre.x + (s.x - static_cast<float>(size.x) * 0.5f) / pixelsPerUnit,
            centre.y - (s.y - static_cast<float>(size.y) * 0.5f) / pixelsPerUnit};
}

Renderer::Renderer(Engine& engine, const SpriteCatalog& sprites)
    : engine_(engine),
      sprites_(sprites),
      reach_(std::make_unique<SceneReach>(engine)),
      fonts_(std::make_unique<FontCache>(FontPath(engine, "regular", FontCache::DefaultRegular()),
                                         FontPath(engine, "bold", FontCache::DefaultBold()))) {
    engine_.Provide<Renderer>(this);
    // Checks of the content follow the same references.
    if (!engine_.Find<SceneReach>()) engine_.Provide<SceneReach>(reach_.get());
    engine_.AddSystem(this);
}

Renderer::~Renderer() {
    // Each service is withdrawn only if it is still this renderer's own, so one provided by
    // somebody else stays in place.
    if (engine_.Find<Renderer>() == this) engine_.Provide<Renderer>(nullptr);
    if (engine_.Find<SceneReach>() == reach_.get()) engine_.Provide<SceneReach>(nullptr);
    window_.reset();
    offscreen_.reset();
}

void Renderer::AttachWindow(SDL_Renderer* target, float rasterScale) {
    window_.reset();
    windowTarget_ = target;
    // The painter made ahead is reused only at exactly the same raster scale; otherwise a fresh
    // one starts without its prepared pictures. Either way ahead_ is empty afterwards.
    if (target && ahead_ && ahead_->RasterScale() == rasterScale) {
        window_ = std::move(ahead_);
        window_->SetTarget(target);
    } else if (target) {
        window_ = std::make_unique<Painter>(target, sprites_, *fonts_, rasterScale);
    }
    ahead_.reset();
}

void Renderer::GetReadyAhead(glm::ivec2 size, float rasterScale) {
    ahead_ = std::make_unique<Painter>(sprites_, *fonts_, rasterScale);
    const std::string& next = engine_.PendingScene();
    if (!next.empty() && next != engine_.SceneName() && engine_.GetContent().HasScene(next)) {
        // The first frame loads another scene before it draws (a returning player skips
        // the film): that scene's pictures are the ones to draw.
        ahead_->Prepare(SceneSprites(next), next);
        return;
    }
    // The coming window's size stands in during the layout, so code that asks for OutputSize
    // meanwhile agrees with the frame; the former value is put back after it.
    const glm::ivec2 kept = outputSize_;
    outputSize_ = size;
    DrawScene(*ahead_, size);
    outputSize_ = kept;
}

void Renderer::DetachWindow() {
    window_.reset();
    windowTarget_ = nullptr;
}

Renderer::View Renderer::CameraView(glm::ivec2 size) const {
    View v;
    v.size = size;
    float ortho = 5;
    if (Object* cam = engine_.MainCamera()) {
        v.centre = glm::vec2(cam->Position());
        if (auto* c = cam->GetComponent<Camera>()) {
            ortho = c->orthographicSize;
            v.background = c->backgroundColor;
        }
    }
    // orthographicSize is half the visible height: 720 pixels at size 5 give 720 / 10 = 72 pixels
    // per unit. The lower bound keeps a zero or negative size from dividing by zero or turning the
    // picture over.
    v.pixelsPerUnit = static_cast<float>(size.y) / (2.0f * std::max(ortho, 1e-3f));
    return v;
}

Renderer::DrawList& Renderer::CollectSprites(Object* tree, const std::vector<const Object*>& leftOut) {
    DrawList& list = tree ? inside_[tree] : world_;
    // Activity and enabled flags are read only during this walk, so switching one shows up only
    // when the list is next rebuilt.
    if (list.structure != engine_.StructureVersion() || list.leftOut != leftOut) {
        list.structure = engine_.StructureVersion();
        list.leftOut = leftOut;
        list.inScene.clear();
        list.orders.clear();
        list.items.clear();  // sorted anew below
        std::function<void(Object&)> visit = [&](Object& o) {
            // Returning here drops the children too: an inactive or destroyed object hides its
            // whole subtree.
            if (!o.ActiveSelf() || o.Destroyed()) return;
            for (const Object* skip : leftOut)
                if (skip == &o) return;
            for (auto& c : o.Components())
                if (c->Enabled())
                    if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) list.inScene.push_back(s);
            for (auto& child : o.Children()) visit(*child);
        };
        if (tree) visit(*tree);
        else
            for (auto& r : engine_.Roots()) visit(*r);
    }
    // The order is a field: sorted again only when one changed.
    bool sorted = list.items.size() == list.inScene.size() && list.orders.size() == list.inScene.size();
    for (size_t i = 0; sorted && i < list.inScene.size(); ++i) sorted = list.orders[i] == list.inScene[i]->sortingOrder;
    if (!sorted) {
        list.items.clear();
        list.orders.clear();
        int order = 0;
        for (SpriteRenderer* s : list.inScene) {
            list.items.push_back({s, order++, {}, nullptr});
            list.orders.push_back(s->sortingOrder);
        }
        // Stability keeps scene order among equals: sprites A, B, C with orders 2, 0, 2 are drawn
        // B, A, C.
        std::stable_sort(list.items.begin(), list.items.end(),
                         [](const Item& a, const Item& b) { return a.sprite->sortingOrder < b.sprite->sortingOrder; });
    }
    return list;
}

// Worked out once per scene and kept for the renderer's life. The returned reference stays valid
// as other scenes are added, since map entries do not move.
const std::vector<std::string>& Renderer::SceneSprites(const std::string& scene) {
    auto found = sceneSprites_.find(scene);
    if (found != sceneSprites_.end()) return found->second;
    std::vector<std::string> names;
    for (const std::string& text : reach_->Texts(scene, engine_.CreatedAnywhere()))
        if (sprites_.Has(text)) names.push_back(text);
    return sceneSprites_[scene] = std::move(names);
}

void Renderer::PrepareScene(Painter& painter) {
    const std::string& scene = engine_.SceneName();
    if (scene.empty() || painter.PreparedFor() == scene) return;
    painter.Prepare(SceneSprites(scene), scene);
}

void Renderer::DrawScene(Painter& painter, glm::ivec2 size) {
    PrepareScene(painter);
    View view = CameraView(size);
    // The trees the overlay draws itself, as its last frame shown had them.
    std::vector<const Object*> leftOut;
    if (overlay_ && overlayShown_)
        for (const ObjectRef& r : overlay_->DrawnInside()) leftOut.push_back(r.Get());
    const std::string& scene = engine_.SceneName();
    // A painter already in trial mode gets just the one pass below. Noting the scene here spares
    // the window a second trial when it takes that painter over.
    if (painter.Trial()) {
        trialFor_ = scene;
    } else if (&painter == window_.get() && trialFor_ != scene) {
        // A new scene's first frame wants many new texts: a trial frame finds them, and
        // workers make them while this frame draws its pictures.
        trialFor_ = scene;
        painter.SetTrial(true);
        DrawPass(painter, view, size, leftOut);
        painter.SetTrial(false);
    }
    DrawPass(painter, view, size, leftOut);
}

void Renderer::DrawPass(Painter& painter, const View& view, glm::ivec2 size, const std::vector<const Object*>& leftOut) {
    static const std::vector<const Object*> none;
    painter.Begin(size, view.background);
    lastDrawn_ = 0;
    DrawItems(painter, view, size, CollectSprites(nullptr, leftOut));
    if (overlay_) {
        // The overlay calls back for each tree it places among its own drawing. Nothing is left
        // out in that call, since the tree itself is on the world's list of omissions and would
        // otherwise vanish.
        overlay_->Paint(painter, size, [&](Object& tree) {
            if (!tree.ActiveInHierarchy()) return;
            DrawItems(painter, view, size, CollectSprites(&tree, none));
        });
        if (!painter.Trial()) overlayShown_ = true;
    }
    // Lists of trees no longer drawn inside (their views gone) are let go now and then.
    if (inside_.size() > 8) inside_.clear();
    painter.End();
}

void Renderer::DrawItems(Painter& painter, const View& view, glm::ivec2 size, DrawList& list) {
    const glm::vec2 screen(size);
    for (Item& item : list.items) {
        SpriteRenderer& sr = *item.sprite;
        if (sr.sprite.Empty() || sr.color.a <= 0) continue;
        // The catalogue is searched again when the name changes, and on every pass while no recipe
        // has been found.
        if (item.name != sr.sprite.name || !item.recipe) {
            item.name = sr.sprite.name;
            item.recipe = sprites_.Find(item.name);
        }
        const SpriteRecipe* recipe = item.recipe;
        if (!recipe) continue;
        glm::vec2 ws = recipe->WorldSize();
        // The pivot is a fraction of the picture's size: a 2x1 sprite with pivot (0.5, 0) spans x
        // -1 to 1 and y 0 to 1. A flip swaps edges, mirroring the picture inside the same box.
        float left = -recipe->pivot.x * ws.x, right = left + ws.x;
        float bottom = -recipe->pivot.y * ws.y, top = bottom + ws.y;
        if (sr.flipX) std::swap(left, right);
        if (sr.flipY) std::swap(bottom, top);
        glm::mat4 m = sr.GetObject().WorldMatrix();
        Painter::Quad q;
        glm::vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 4; ++i) {
            q[i] = view.ToScreen(glm::vec3(m * glm::vec4(corners[i], 0, 1)));
            lo = glm::min(lo, q[i]);
            hi = glm::max(hi, q[i]);
        }
        // Tests the bounding box of the transformed corners, so a rotated sprite may pass while
        // lying just outside; one that touches the border is kept.
        if (hi.x < 0 || hi.y < 0 || lo.x > screen.x || lo.y > screen.y) continue;
        painter.DrawSprite(sr.sprite.name, q, sr.color);
        ++lastDrawn_;
    }
}

bool Renderer::Busy() const { return window_ && window_->Preparing(); }

bool Renderer::FrameChanged() const { return window_ && window_->Changed(); }

void Renderer::Invalidate() {
    if (window_) window_->Invalidate();
}

void Renderer::Draw() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(windowTarget_, &w, &h);
    // A zero-sized drawable counts as one pixel, keeping later size arithmetic away from zero.
    outputSize_ = {std::max(1, w), std::max(1, h)};
    DrawScene(*window_, outputSize_);
}

Bitmap Renderer::Capture(glm::ivec2 size) {
    if (window_) {
        window_->Invalidate();  // the pixels are read back, so they must be there
        DrawScene(*window_, outputSize_);
        return window_->ReadPixels();
    }
    // Made once and kept, so later captures reuse it.
    if (!offscreen_) offscreen_ = std::make_unique<OffscreenTarget>(sprites_, *fonts_);
    Painter& p = offscreen_->Prepare(size);
    // Pointers and the canvas work in the size of the last picture drawn.
    outputSize_ = size;
    p.Invalidate();
    DrawScene(p, size);
    return p.ReadPixels();
}

void Renderer::Screenshot(const std::string& path, glm::ivec2 size) {
    Bitmap b = Capture(size);
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; if the folder is really missing, saving the PNG
    // fails and throws below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface borrows b's pixels without copying them, so b must outlive it. Rows are tightly
    // packed at four bytes a pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(b.pixels.data(), b.width, b.height, 32, b.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) throw Fault(std::string("cannot make the screenshot: ") + SDL_GetError());
    int rc = IMG_SavePNG(s, path.c_str());
    // Freed before the result is checked, so the throw does not leak the surface.
    SDL_FreeSurface(s);
    if (rc != 0) throw Fault("cannot write the screenshot " + path + ": " + IMG_GetError());
}

}  // namespace platform
