// The window's first frame can be got ready while the window opens: its pictures drawn and
// its texts made on worker threads. What it then shows must be what it showed without.
// Run on SDL's offscreen video driver with the software renderer, as the pacing tests are.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "GameComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/FontCache.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/engine/Content.h"
#include "platform/runner/Headless.h"
#include "profile/ProfileKeys.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

constexpr glm::ivec2 kWindow{640, 360};

SdlWindow& SharedWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The software renderer: the offscreen driver's GL leaves leaks for the sanitizer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Never closed: closing SDL unloads libraries whose allocations the leak checker
    // would then blame on us.
    static SdlWindow* shared = new SdlWindow("first frame", kWindow.x, kWindow.y);
    return *shared;
}

struct Start {
    const char* name;
    const char* scene;
    bool returning;  // a fight has ended before: the film is skipped for the menu
    int language;
};

// The first frame the window shows of a game started in that scene, got ready ahead or not.
Bitmap FirstFrame(const Start& start, bool ahead) {
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    auto prefs = std::make_unique<MemoryPrefs>();
    if (start.returning) prefs->SetInt(profile::kTrophy, 0);
    prefs->SetInt(profile::kLanguage, start.language);
    Headless game(registry, POCKET_CONTENT_DIR, std::move(prefs), 3);
    game.engine->SetLogEnabled(false);
    game.engine->LoadSceneNow(start.scene);
    if (ahead) game.renderer->GetReadyAhead(kWindow, 1.0f);
    SdlWindow& window = SharedWindow();
    window.Step(*game.engine, game.input, false);
    Bitmap shown = game.renderer->WindowPainter()->ReadPixels();
    window.Detach(*game.engine);
    game.engine->Clear();
    return shown;
}

TEST(FirstFrame, GotReadyAheadItShowsWhatItShowedWithout) {
    const Start starts[] = {
        {"the film", "intro", false, 0},
        {"the menu after the film, in English", "intro", true, 0},
        {"the menu after the film, in Russian", "intro", true, 1},
        {"the menu after the film, in Ukrainian", "intro", true, 2},
        {"the menu itself", "menu", true, 2},
        {"the dunes", "arena3", true, 1},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        Bitmap plain = FirstFrame(start, false);
        Bitmap ahead = FirstFrame(start, true);
        ASSERT_EQ(plain.width, kWindow.x);
        ASSERT_EQ(ahead.width, plain.width);
        ASSERT_EQ(ahead.height, plain.height);
        EXPECT_TRUE(ahead.pixels == plain.pixels);
    }
}

TEST(FirstFrame, TheGamepadsAndTheSoundStartOnceItIsShown) {
    SharedWindow();
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    Headless game(registry, POCKET_CONTENT_DIR, std::make_unique<MemoryPrefs>(), 3);
    game.engine->SetLogEnabled(false);
    game.engine->LoadSceneNow("menu");
    static SdlWindow* window = new SdlWindow("first frame, once", kWindow.x, kWindow.y);  // never closed, as above
    int calls = 0;
    bool padsReady = false;
    window->AfterFirstFrame([&] {
        ++calls;
        padsReady = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
        EXPECT_EQ(window->Presents(), 1u);
    });
    for (int i = 0; i < 3; ++i) window->Step(*game.engine, game.input, false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(padsReady);
    window->Detach(*game.engine);
    game.engine->Clear();
}

// Texts of every kind, drawn by a painter that made them itself and by one that had them
// made on workers by a trial frame (without a target, and with one).
TEST(FirstFrame, TextsMadeOnWorkersAreTheTextsMadeInPlace) {
    SharedWindow();  // SDL and its text library, as in the game
    struct Text {
        const char* text;
        bool bold, wrap;
        float outline;
        Painter::Align align;
    };
    const Text texts[] = {
        {"Play", false, false, 0, Painter::Align::Middle},
        {"Upgrades", true, false, 0, Painter::Align::Start},
        {"Wheel of fortune", true, false, 3, Painter::Align::End},
        {"Переможець турніру", false, true, 0, Painter::Align::Middle},
        {"Ґанок і їжак", true, true, 2, Painter::Align::Start},
        {"two\n\nlines apart", false, true, 0, Painter::Align::End},
        {"Averyveryverylongwordthatbreaks", false, true, 1, Painter::Align::Middle},
        {"Статистика", false, false, 0, Painter::Align::Middle},
        {"12 345", true, false, 4, Painter::Align::Middle},
    };
    SpriteCatalog sprites;
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    const glm::ivec2 size{400, 600};
    const glm::mat3 toScreen(1, 0, 0, 0, -1, 0, 0, static_cast<float>(size.y), 1);  // y up, as canvases
    auto frame = [&](Painter& p) {
        p.Begin(size, Color{0, 0, 0, 1});
        float y = static_cast<float>(size.y);
        for (const Text& t : texts) {
            Painter::TextStyle style;
            style.fontSize = 28;
            style.bold = t.bold;
            style.wrap = t.wrap;
            style.outlineWidth = t.outline;
            style.align = t.align;
            style.color = Color{1, 0.9f, 0.2f, 1};
            p.DrawText(t.text, style, toScreen, {20, y - 64}, {220, y});
            y -= 64;
        }
        p.End();
    };
    auto target = [&] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
        return std::pair{s, SDL_CreateSoftwareRenderer(s)};
    };
    auto [plainSurface, plainTarget] = target();
    auto [aheadSurface, aheadTarget] = target();
    auto [trialSurface, trialTarget] = target();
    {
        Painter plain(plainTarget, sprites, fonts);
        frame(plain);
        Bitmap expected = plain.ReadPixels();

        Painter ahead(sprites, fonts);  // no target yet, as while the window opens
        frame(ahead);
        EXPECT_EQ(ahead.TextsMadeAhead(), std::size(texts));
        EXPECT_EQ(ahead.CachedTexts(), 0u);
        ahead.SetTarget(aheadTarget);
        frame(ahead);
        EXPECT_EQ(ahead.TextsMadeAhead(), 0u);
        EXPECT_TRUE(ahead.ReadPixels().pixels == expected.pixels);

        Painter trial(trialTarget, sprites, fonts);  // a new scene's first frame in the window
        trial.SetTrial(true);
        frame(trial);
        trial.SetTrial(false);
        EXPECT_EQ(trial.DrawnFrames(), 0u);  // a trial frame shows nothing
        EXPECT_EQ(trial.TextsMadeAhead(), std::size(texts));
        frame(trial);
        EXPECT_EQ(trial.DrawnFrames(), 1u);
        EXPECT_TRUE(trial.ReadPixels().pixels == expected.pixels);
    }
    for (auto [s, r] : {std::pair{plainSurface, plainTarget}, {aheadSurface, aheadTarget}, {trialSurface, trialTarget}}) {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
}

// What the cover tests hide: the sprite "red" at the lower left of a 200 x 100 output, and
// an outlined text beside it.
void DrawUnderTheCover(Painter& p, const glm::mat3& toScreen) {
    p.DrawSprite("red", {glm::vec2(0, 50), glm::vec2(50, 50), glm::vec2(50, 0), glm::vec2(0, 0)}, Color{1, 1, 1, 1});
    Painter::TextStyle style;
    style.fontSize = 30;
    style.outlineWidth = 2;
    style.color = Color{1, 1, 1, 1};
    p.DrawText("Hidden", style, toScreen, {60, 0}, {200, 100});
}

// A loading screen covers the menu it waits for: what it hides is not drawn, and its
// pictures and texts are not made into textures until a frame shows them.
TEST(FirstFrame, WhatAnOpaqueCoverHidesIsMadeOnlyWhenShown) {
    SharedWindow();
    TestContent content;
    content.Write("sprites/test.json", R"({"sprites": {
        "red": {"size": [50, 50], "shapes": [{"type": "rect", "rect": [0, 0, 50, 50], "fill": "#ff0000"}]}}})");
    Content data(std::vector<std::string>{content.Root()});
    SpriteCatalog sprites(data);
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    const glm::ivec2 size{200, 100};
    const glm::mat3 toScreen(1, 0, 0, 0, -1, 0, 0, static_cast<float>(size.y), 1);
    auto frame = [&](Painter& p, bool cover) {
        p.Begin(size, Color{0, 0, 0, 1});
        DrawUnderTheCover(p, toScreen);
        if (cover) {
            const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
            p.DrawMesh("", {{{0, 0}, {0, 0}}, {{w, 0}, {1, 0}}, {{0, h}, {0, 1}}, {{w, h}, {1, 1}}}, {0, 1, 2, 1, 2, 3},
                       Color{0, 0, 1, 1});
        }
        p.End();
        return p.ReadPixels();
    };
    auto target = [&] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
        return std::pair{s, SDL_CreateSoftwareRenderer(s)};
    };
    auto [coveredSurface, coveredTarget] = target();
    auto [plainSurface, plainTarget] = target();
    {
        Painter covered(coveredTarget, sprites, fonts), plain(plainTarget, sprites, fonts);
        Bitmap blue = frame(covered, true);
        EXPECT_EQ(covered.MadeTextures(), 0u);
        for (size_t i = 0; i < blue.pixels.size(); i += 4)
            ASSERT_TRUE(blue.pixels[i] == 0 && blue.pixels[i + 1] == 0 && blue.pixels[i + 2] == 255) << i / 4;
        Bitmap shown = frame(covered, false);
        EXPECT_EQ(covered.MadeTextures(), 3u);  // the picture, the text and its outline
        EXPECT_TRUE(shown.pixels == frame(plain, false).pixels);
        EXPECT_EQ(shown.At(25, 25)[0], 255);  // the picture is there
        int ink = 0;
        for (int x = 60; x < 200; ++x) ink += shown.At(x, 50)[1] > 128;
        EXPECT_GT(ink, 5);  // and the text
    }
    for (auto [s, r] : {std::pair{coveredSurface, coveredTarget}, {plainSurface, plainTarget}}) {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
}

// A cover that is a picture not yet made: it is made at once to tell whether it hides the
// rest, as a quad and as a mesh alike; a see-through one hides nothing.
TEST(FirstFrame, APictureCoverIsMadeAtOnceAndHidesOnlyWhenOpaque) {
    SharedWindow();
    TestContent content;
    content.Write("sprites/test.json", R"({"sprites": {
        "red": {"size": [50, 50], "shapes": [{"type": "rect", "rect": [0, 0, 50, 50], "fill": "#ff0000"}]},
        "wall": {"size": [200, 100], "shapes": [{"type": "rect", "rect": [0, 0, 200, 100], "fill": "#0000ff"}]},
        "glass": {"size": [200, 100], "shapes": [{"type": "rect", "rect": [100, 0, 100, 100], "fill": "#0000ff"}]}}})");
    Content data(std::vector<std::string>{content.Root()});
    SpriteCatalog sprites(data);
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    const glm::ivec2 size{200, 100};
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const glm::mat3 toScreen(1, 0, 0, 0, -1, 0, 0, h, 1);
    struct Case {
        const char* cover;
        bool mesh;
        size_t textures;  // the cover alone, or with the picture, the text and its outline under it
    };
    for (const Case& c : {Case{"wall", false, 1}, Case{"wall", true, 1}, Case{"glass", false, 4}, Case{"glass", true, 4}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        {
            Painter p(r, sprites, fonts);
            p.Begin(size, Color{0, 0, 0, 1});
            DrawUnderTheCover(p, toScreen);
            if (c.mesh)
                p.DrawMesh(c.cover, {{{0, 0}, {0, 0}}, {{w, 0}, {1, 0}}, {{0, h}, {0, 1}}, {{w, h}, {1, 1}}}, {0, 1, 2, 1, 2, 3},
                           Color{1, 1, 1, 1});
            else
                p.DrawSprite(c.cover, {glm::vec2(0, h), glm::vec2(w, h), glm::vec2(w, 0), glm::vec2(0, 0)}, Color{1, 1, 1, 1});
            p.End();
            const Bitmap shown = p.ReadPixels();
            const std::string what = std::string(c.cover) + (c.mesh ? " mesh" : " quad");
            EXPECT_EQ(p.MadeTextures(), c.textures) << what;
            EXPECT_EQ(shown.At(150, 50)[2], 255) << what;  // the cover is there
            EXPECT_EQ(shown.At(25, 25)[0], c.textures == 1 ? 0 : 255) << what;  // the picture only under glass
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
}

}  // namespace
