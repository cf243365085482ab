/*
 * Checks that PackedBitmap gives back exactly the pixels it was given, and that Painter shows
 * prepared pictures just as it shows ones drawn on demand. The packing tests run hand-made rows,
 * noise and a sample of the game's own pictures through one shared comparison. The painter test
 * follows pictures from packed to texture to dropped, using the Textures and Packed counts to tell
 * which state they are in.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <random>

#include "platform/engine/Content.h"
#include "platform/render/Bitmap.h"
#include "platform/render/FontCache.h"
#include "platform/render/Painter.h"
#include "platform/render/SpriteCatalog.h"

using namespace platform;

namespace {

// Builds a picture one pixel high from colours written as 0xRRGGBBAA: 0x12345678 is stored as the
// bytes 12, 34, 56, 78.
Bitmap Row(std::initializer_list<uint32_t> rgba) {
    Bitmap b(static_cast<int>(rgba.size()), 1);
    size_t i = 0;
    for (uint32_t c : rgba) {
        b.pixels[i++] = uint8_t(c >> 24);
        b.pixels[i++] = uint8_t(c >> 16);
        b.pixels[i++] = uint8_t(c >> 8);
        b.pixels[i++] = uint8_t(c);
    }
    return b;
}

// Packs, unpacks and compares size, pixels and the opaque flag. A failed ASSERT leaves this helper
// only, so the calling test goes on to its next picture.
void ExpectSamePixels(const Bitmap& b, const std::string& what) {
    const PackedBitmap packed = PackedBitmap::Pack(b);
    EXPECT_EQ(packed.width, b.width) << what;
    EXPECT_EQ(packed.height, b.height) << what;
    const std::vector<uint32_t> argb = packed.UnpackArgb();
    const size_t n = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    // The loop indexes argb up to n, so a wrong length must stop here.
    ASSERT_EQ(argb.size(), n) << what;
    // An empty picture counts as not opaque; otherwise a single alpha below 255 clears the flag.
    bool opaque = n > 0;
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(argb[i], ArgbAt(b, i)) << what << ", pixel " << i;
        opaque = opaque && b.pixels[i * 4 + 3] == 255;
    }
    EXPECT_EQ(packed.opaque, opaque) << what;
}

}  // namespace

TEST(PicturePacking, PackedPicturesComeBackPixelForPixel) {
    // Half-transparent red, opaque green, a colour with partial alpha, and fully clear.
    const uint32_t a = 0xff000080, b = 0x00ff00ff, c = 0x12345678, clear = 0;
    ExpectSamePixels(Bitmap(), "nothing");
    ExpectSamePixels(Row({b}), "one opaque pixel");
    ExpectSamePixels(Row({clear}), "one clear pixel");
    ExpectSamePixels(Row({a, a, b, b, b, c}), "runs of two, three and one");
    ExpectSamePixels(Row({a, b, a, b, a, b, c, c, c, c}), "no runs, then a run");
    ExpectSamePixels(Row({c, c, c, a, c, c}), "a run, a single pixel, a pair at the end");
    Bitmap flat(64, 48);
    ExpectSamePixels(flat, "all clear, over many rows");
    Bitmap noise(37, 23);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // About a third of the bytes are forced to 255, which mixes fully opaque pixels in with
    // translucent ones.
    for (auto& p : noise.pixels) p = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng());
    ExpectSamePixels(noise, "noise");
    // Every fourth byte is alpha; setting them all makes the opaque flag true on a picture with
    // hardly any runs.
    for (size_t i = 0; i < noise.pixels.size(); i += 4) noise.pixels[i + 3] = 255;
    ExpectSamePixels(noise, "opaque noise");
}

TEST(PicturePacking, TheGamesPicturesComeBackPixelForPixelAndShrink) {
    Content content(POCKET_CONTENT_DIR);
    SpriteCatalog catalog(content);
    size_t raw = 0, packed = 0;
    // Every 12th picture: all kinds (backgrounds, fighters, buttons) without drawing all.
    const std::vector<std::string> names = catalog.Names();
    for (size_t i = 0; i < names.size(); i += 12) {
        Bitmap b = catalog.Require(names[i]).Draw(1.0f);
        ExpectSamePixels(b, names[i]);
        raw += b.pixels.size();
        const PackedBitmap p = PackedBitmap::Pack(b);
        // A packed picture holds its data either as words or deflated, and these pictures are
        // expected in the deflated form.
        EXPECT_TRUE(p.words.empty() && !p.deflated.empty()) << names[i] << " is kept deflated";
        packed += p.Bytes();
    }
    // The total must shrink more than tenfold: 1,000,000 raw bytes have to pack into fewer than
    // 100,000. Multiplying avoids the rounding of a division.
    EXPECT_LT(packed * 10, raw) << "packed " << packed << " of " << raw << " bytes";
}

// Pictures a scene prepares stay packed until a frame shows them, and look the same as
// pictures drawn on the spot.
TEST(PicturePacking, APreparedPictureBecomesATextureWhenShownAndLooksAsIfDrawnThen) {
    SpriteCatalog catalog;
    catalog.AddRecipes(nlohmann::json::parse(R"({"sprites": {
        "disc": {"size": [40, 40], "shapes": [{"type": "circle", "center": [20, 20], "radius": 15, "fill": "#ff8000"}]},
        "bar": {"size": [40, 40], "shapes": [{"type": "rect", "rect": [5, 10, 30, 8], "fill": "#2040ffc0"}]},
        "dot": {"size": [8, 8], "shapes": [{"type": "circle", "center": [4, 4], "radius": 3, "fill": "#ffffff"}]}}})"),
                       "test");
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    // Draws one sprite over a coloured background and reads the frame back, so the translucent bar
    // is compared after blending.
    auto shot = [&](Painter& p, const std::string& sprite) {
        p.Begin({40, 40}, Color{0.1f, 0.2f, 0.3f, 1});
        p.DrawSprite(sprite, {glm::vec2(0, 40), glm::vec2(40, 40), glm::vec2(40, 0), glm::vec2(0, 0)}, Color{1, 1, 1, 1});
        p.End();
        return p.ReadPixels();
    };
    // The software renderer draws into this surface, so the test needs no window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    std::vector<std::pair<std::string, Bitmap>> onTheSpot;
    {
        // The inner block ends this painter before the next one starts, so the second cannot reuse
        // its textures.
        Painter direct(renderer, catalog, fonts);
        for (const char* name : {"disc", "bar"}) onTheSpot.emplace_back(name, shot(direct, name));
    }
    {
        Painter painter(renderer, catalog, fonts);
        painter.Prepare({"disc", "bar", "dot"}, "one");
        painter.FinishPreparing();
        EXPECT_FALSE(painter.Preparing());
        // All the work is finished, yet no texture exists until a frame asks for one.
        EXPECT_EQ(painter.Textures(), 0u);
        EXPECT_EQ(painter.Packed(), 3u);
        for (auto& [name, pixels] : onTheSpot) {
            Bitmap b = shot(painter, name);
            EXPECT_EQ(b.pixels, pixels.pixels) << name;
        }
        // Showing disc and bar moved them from packed to texture; dot was not shown and stays
        // packed.
        EXPECT_EQ(painter.Textures(), 2u);
        EXPECT_EQ(painter.Packed(), 1u);
        // The next set keeps what it names, shown or packed, and lets the rest go.
        painter.Prepare({"bar", "dot"}, "two");
        // The bar keeps its texture, dot stays packed, and disc is dropped because the new set
        // doesn't name it.
        EXPECT_EQ(painter.Textures(), 1u);
        EXPECT_EQ(painter.Packed(), 1u);
        EXPECT_EQ(shot(painter, "bar").pixels, onTheSpot[1].second.pixels);
        // A picture a frame wants before the workers are done is never left out.
        painter.Prepare({"disc"}, "three");
        // Disc was dropped above and FinishPreparing is not called here, so the frame has to
        // obtain the picture itself.
        EXPECT_EQ(shot(painter, "disc").pixels, onTheSpot[0].second.pixels);
    }
    // Both painters are gone by now; the renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
