// Drawing speed: our renderer against a bare SDL loop drawing the same textured quads
// with the software renderer, and the time from opening the window to the first frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <random>

#include "GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Headless.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr int kSprites = 500;
constexpr int kWidth = 1280, kHeight = 720;
const char* const kPictures[] = {"demo-crate", "demo-star", "demo-hero", "demo-cloud"};

// 500 sprites scattered over the view of a camera, some turned or mirrored as in play.
struct SpriteField {
    platform::ComponentRegistry registry;
    std::unique_ptr<platform::Headless> game;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::Painter> painter;

    SpriteField() {
        RegisterGameComponents(registry);
        game = std::make_unique<platform::Headless>(registry, POCKET_CONTENT_DIR, std::make_unique<platform::MemoryPrefs>(), 1);
        platform::Engine& e = *game->engine;
        platform::Object& cam = e.CreateObject("Camera");
        cam.SetTag("MainCamera");
        e.AddComponent<platform::Camera>(cam);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-8, 8), y(-4.5f, 4.5f);
        for (int i = 0; i < kSprites; ++i) {
            platform::Object& o = e.CreateObject("S" + std::to_string(i));
            o.SetLocalPosition({x(rng), y(rng), 0});
            if (i % 2) o.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
            auto& sr = e.AddComponent<platform::SpriteRenderer>(o);
            sr.sprite = {kPictures[i % 4]};
            sr.sortingOrder = i % 3;
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<platform::Painter>(renderer, *game->sprites, game->renderer->Fonts());
    }
    ~SpriteField() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        game.reset();
    }
};

void BM_RenderOurSprites(benchmark::State& state) {
    SpriteField field;
    for (auto _ : state) {
        // The painter skips a frame that matches the one it drew last; every frame here
        // is drawn in full, as the bare side's are.
        field.painter->Invalidate();
        field.game->renderer->DrawScene(*field.painter, {kWidth, kHeight});
        benchmark::DoNotOptimize(field.surface->pixels);
    }
    state.counters["sprites"] = static_cast<double>(field.game->renderer->LastDrawnSprites());
}
BENCHMARK(BM_RenderOurSprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderBareSdlQuads(benchmark::State& state) {
    SpriteField field;
    // The same pictures at the same places, in the same order, drawn straight with SDL.
    platform::Renderer::View view = field.game->renderer->CameraView({kWidth, kHeight});
    struct Quad {
        SDL_Texture* texture;
        SDL_FRect dst;
        bool mirrored;
        int order;
    };
    std::vector<Quad> quads;
    field.game->engine->ForEachObject([&](platform::Object& o) {
        auto* sr = o.GetComponent<platform::SpriteRenderer>();
        if (!sr) return;
        const platform::SpriteRecipe& r = field.game->sprites->Require(sr->sprite.name);
        glm::vec2 size = r.WorldSize() * view.pixelsPerUnit;
        glm::vec2 at = view.ToScreen(o.Position());
        quads.push_back({field.painter->Texture(sr->sprite.name),
                         {at.x - r.pivot.x * size.x, at.y - (1 - r.pivot.y) * size.y, size.x, size.y},
                         o.Right().x < 0, sr->sortingOrder});
    });
    std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.order < b.order; });
    for (auto _ : state) {
        SDL_SetRenderDrawColor(field.renderer, 40, 46, 60, 255);
        SDL_RenderClear(field.renderer);
        for (auto& q : quads) {
            if (q.mirrored) SDL_RenderCopyExF(field.renderer, q.texture, nullptr, &q.dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
            else SDL_RenderCopyF(field.renderer, q.texture, nullptr, &q.dst);
        }
        SDL_RenderFlush(field.renderer);
        benchmark::DoNotOptimize(field.surface->pixels);
    }
}
BENCHMARK(BM_RenderBareSdlQuads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Opening the window and renderer, reading the catalogue, drawing every picture into a
// texture, loading the demo scene and showing its first frame.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::ComponentRegistry registry;
    RegisterGameComponents(registry);
    for (auto _ : state) {
        platform::Content content(POCKET_CONTENT_DIR);
        platform::MemoryPrefs prefs;
        platform::Engine engine(registry, content, prefs, 1);
        engine.SetLogEnabled(false);
        platform::Input input;
        engine.Provide<platform::Input>(&input);
        engine.AddSystem(&input);
        platform::SdlWindow window("bench", kWidth, kHeight);
        platform::SpriteCatalog sprites(content);
        platform::Renderer renderer(engine, sprites);
        platform::UiSystem ui(engine, &input, &renderer);
        engine.LoadSceneNow("demo");
        window.Step(engine, input, false);
        window.Detach(engine);
        engine.Clear();
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
