/*
 * Draws small scenes without a window and checks single pixels of the captured picture. Scene
 * writes a scene file beside the sprites from the constructor, loads it into a new engine and runs
 * one frame; Shot then captures a bitmap, and Colour reduces a pixel to three digits that the
 * tests compare. Scene must run before Shot, because there is no game until then. The tests
 * without the fixture check the shape rasteriser, the problems reported for faulty recipes, the
 * game's own recipes and the canvas size on different screens.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Headless.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// A 200x100 output showing one world unit as 50 pixels around (0, 0), over black.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        RegisterRenderComponents(registry);
        RegisterUiComponents(registry);
        content.Write("sprites/test.json", R"({"sprites": {
            "split": {"size": [100, 100], "shapes": [
                {"type": "rect", "rect": [0, 0, 50, 100], "fill": "#ff0000"},
                {"type": "rect", "rect": [50, 0, 50, 100], "fill": "#0000ff"}]},
            "white": {"size": [100, 100], "shapes": [{"type": "rect", "rect": [0, 0, 100, 100], "fill": "#ffffff"}]},
            "green": {"size": [100, 100], "shapes": [{"type": "rect", "rect": [0, 0, 100, 100], "fill": "#00ff00"}]}}})");
    }

    void Scene(const std::string& objects) {
        // The camera's half height of 1 spreads two world units over 100 pixels, which gives the
        // 50 pixels per unit. The objects follow a comma inside the array, so the argument needs
        // at least one object and no trailing comma.
        content.Write("scenes/s.json", R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera",
              "fields": {"orthographicSize": 1, "backgroundColor": [0, 0, 0, 1]}}]}, )" + objects + "]}");
        // Each call replaces the previous engine, so references to objects of an earlier scene are
        // no longer valid.
        game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
        auto problems = game->engine->LoadSceneNow("s");
        // ASSERT leaves just this helper, not the calling test. The message, and with it front(),
        // is evaluated only when the list is not empty.
        ASSERT_TRUE(problems.empty()) << problems.front();
        game->engine->Frame(Engine::kFixedStep);
    }
    Bitmap Shot(glm::ivec2 size = {200, 100}) { return game->renderer->Capture(size); }
    // One digit each for red, green and blue: above 200 is '1', below 50 is '0', anything between
    // is '?'. A blended edge pixel therefore matches no expected colour, so probe points belong
    // well inside an area. Alpha is ignored.
    static std::string Colour(const Bitmap& b, int x, int y) {
        const uint8_t* p = b.At(x, y);
        auto c = [](uint8_t v) { return v > 200 ? '1' : v < 50 ? '0' : '?'; };
        return {c(p[0]), c(p[1]), c(p[2])};
    }

    TestContent content;
    ComponentRegistry registry;
    std::unique_ptr<Headless> game;
};

TEST_F(RenderTest, SpritesFollowTheirTransformMirroredByAHalfTurnAboutYAndTiltedAboutZ) {
    // The sprite covers x 75..125, y 25..75 of the picture; its left half is red.
    struct Case {
        const char* transform;
        // Expected colours at (85,35), (115,35), (85,65) and (115,65), 15 pixels either way from
        // the sprite's centre at (100,50).
        const char *topLeft, *topRight, *bottomLeft, *bottomRight;
    };
    const Case cases[] = {
        {R"("rotation": [0, 0, 0])", "100", "001", "100", "001"},
        {R"("rotation": [0, 180, 0])", "001", "100", "001", "100"},
        {R"("scale": [-1, 1, 1])", "001", "100", "001", "100"},
        // A quarter turn counter-clockwise puts the red half underneath.
        {R"("rotation": [0, 0, 90])", "001", "001", "100", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transform);
        Scene(R"({"name": "S", )" + std::string(c.transform) +
              R"(, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "split"}}]})");
        Bitmap b = Shot();
        EXPECT_EQ(Colour(b, 85, 35), c.topLeft);
        EXPECT_EQ(Colour(b, 115, 35), c.topRight);
        EXPECT_EQ(Colour(b, 85, 65), c.bottomLeft);
        EXPECT_EQ(Colour(b, 115, 65), c.bottomRight);
        EXPECT_EQ(Colour(b, 60, 50), "000");  // outside the sprite
    }
}

TEST_F(RenderTest, AHalfTurnOfAParentMirrorsItsChildrenToo) {
    // The child's offset of 0.5 units is 25 pixels. Turned with its parent it sits at x 75 and
    // covers 50 to 100, blue on the left; without the turn it would cover 100 to 150 and x 115
    // would be red.
    Scene(R"({"name": "P", "rotation": [0, 180, 0], "children": [{"name": "C", "position": [0.5, 0],
              "components": [{"type": "SpriteRenderer", "fields": {"sprite": "split"}}]}]})");
    Bitmap b = Shot();
    // The child moves to the left of the parent and shows its blue half first.
    EXPECT_EQ(Colour(b, 60, 50), "001");
    EXPECT_EQ(Colour(b, 90, 50), "100");
    EXPECT_EQ(Colour(b, 115, 50), "000");
}

TEST_F(RenderTest, HiddenObjectsAndSwitchedOffRenderersAreNotDrawn) {
    // The three centres are x 100, 175 and 25, as 1.5 units are 75 pixels. The child is active
    // itself but must stay hidden with its parent.
    Scene(R"({"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white"}}]},
             {"name": "Off", "position": [1.5, 0], "components": [{"type": "SpriteRenderer", "enabled": false,
              "fields": {"sprite": "white"}}]},
             {"name": "Parent", "active": false, "children": [{"name": "Child", "position": [-1.5, 0],
              "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white"}}]}]})");
    Bitmap b = Shot();
    EXPECT_EQ(Colour(b, 100, 50), "000");
    EXPECT_EQ(Colour(b, 175, 50), "000");
    EXPECT_EQ(Colour(b, 25, 50), "000");
    game->engine->FindAny("Hidden")->SetActive(true);
    // No frame runs in between, so the change must show in the capture itself.
    EXPECT_EQ(Colour(Shot(), 100, 50), "111");
}

TEST_F(RenderTest, SortingOrderComesFirstThenSceneOrder) {
    // "Top" comes first in the scene but has the higher order, so list position alone would give
    // the wrong picture at x 90. "Early" covers x 125 to 175 and "Late" 145 to 195: x 160 lies in
    // both, x 140 in "Early" alone.
    Scene(R"({"name": "Top", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white", "sortingOrder": 2}}]},
             {"name": "Under", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "split", "sortingOrder": 1}}]},
             {"name": "Early", "position": [1, 0], "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white"}}]},
             {"name": "Late", "position": [1.4, 0], "components": [{"type": "SpriteRenderer", "fields": {"sprite": "green"}}]})");
    Bitmap b = Shot();
    EXPECT_EQ(Colour(b, 90, 50), "111");   // order 2 over order 1
    EXPECT_EQ(Colour(b, 160, 50), "010");  // equal orders: the later one on top
    EXPECT_EQ(Colour(b, 140, 50), "111");
}

// What is drawn is kept between frames, so each change made at run time must show in
// the very next picture.
TEST_F(RenderTest, ChangesMadeAtRunTimeShowInTheNextPicture) {
    Scene(R"({"name": "D", "active": false, "position": [-1.5, 0],
              "components": [{"type": "SpriteRenderer", "fields": {"sprite": "green"}}]},
             {"name": "A", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white", "sortingOrder": 2}}]},
             {"name": "B", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "green", "sortingOrder": 1}}]})");
    Engine& e = *game->engine;
    // Both sprites cover the same area, so the pixel at x 100 shows which one is on top. White
    // starts there with order 2 over green's 1.
    auto& a = e.FindAny("A")->RequireComponent<SpriteRenderer>();
    auto& b = e.FindAny("B")->RequireComponent<SpriteRenderer>();
    EXPECT_EQ(Colour(Shot(), 100, 50), "111");
    a.sortingOrder = 0;  // a field alone: the structure stands
    EXPECT_EQ(Colour(Shot(), 100, 50), "010");
    b.sprite = Sprite{"split"};
    EXPECT_EQ(Colour(Shot(), 85, 50), "100");
    b.SetEnabled(false);
    EXPECT_EQ(Colour(Shot(), 85, 50), "111");
    b.SetEnabled(true);
    EXPECT_EQ(Colour(Shot(), 85, 50), "100");
    // One shown as another goes, with the same order in the same place of the list.
    e.FindAny("A")->SetActive(false);
    e.FindAny("D")->SetActive(true);
    EXPECT_EQ(Colour(Shot(), 25, 50), "010");
    // Objects made at run time must enter the kept list and leave it again; 1.5 units put the
    // centre at x 175. The reference c must not be used after Destroy.
    Object& c = e.CreateObject("C");
    c.SetLocalPosition({1.5f, 0, 0});
    e.AddComponent<SpriteRenderer>(c).sprite = Sprite{"green"};
    EXPECT_EQ(Colour(Shot(), 175, 50), "010");
    e.Destroy(c);
    EXPECT_EQ(Colour(Shot(), 175, 50), "000");
    // The last ones hidden: nothing is left to draw.
    e.FindAny("B")->SetActive(false);
    e.FindAny("D")->SetActive(false);
    Bitmap none = Shot();
    EXPECT_EQ(Colour(none, 25, 50), "000");
    EXPECT_EQ(Colour(none, 85, 50), "000");
}

TEST_F(RenderTest, TheTintMultipliesThePicture) {
    Scene(R"({"name": "S", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "white", "color": [1, 0, 0, 1]}}]})");
    EXPECT_EQ(Colour(Shot(), 100, 50), "100");
}

// Images on a canvas whose reference resolution is the picture's size.
TEST_F(RenderTest, ImageFillShowsTheRightPart) {
    struct Case {
        const char* method;
        float fill;
        std::vector<std::pair<glm::ivec2, bool>> probes;  // picture point, filled?
    };
    // Half a fill ends at x 100 or y 50, so probes sit 5 pixels to either side. The vertical fill
    // grows from the bottom: y counts downwards in the picture, so y 55 is filled and y 45 is not.
    const Case cases[] = {
        {"horizontal", 0.5f, {{{95, 50}, true}, {{105, 50}, false}, {{5, 5}, true}, {{195, 95}, false}}},
        {"vertical", 0.5f, {{{100, 55}, true}, {{100, 45}, false}, {{5, 95}, true}}},
        // A quarter of a clockwise sweep from the top: the top-right quarter.
        {"radial", 0.25f, {{{150, 25}, true}, {{50, 25}, false}, {{150, 75}, false}, {{50, 75}, false}}},
        {"radial", 0.5f, {{{150, 25}, true}, {{150, 75}, true}, {{50, 75}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.fill));
        Scene(R"({"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [200, 100]}}],
                  "children": [{"name": "Bar", "components": [
                    {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                    {"type": "Image", "fields": {"sprite": "white", "fillMethod": ")" +
              std::string(c.method) + R"(", "fill": )" + std::to_string(c.fill) + "}}]}]}");
        Bitmap b = Shot();
        for (auto& [at, filled] : c.probes) EXPECT_EQ(Colour(b, at.x, at.y), filled ? "111" : "000") << at.x << "," << at.y;
    }
}

// Every canvas draws over the world; a WorldView draws its target at its own place in
// the canvas order instead: over the widgets before it, under those after it.
TEST_F(RenderTest, AWorldViewDrawsItsTargetBetweenTheWidgetsAroundIt) {
    for (bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "with the view" : "without");
        const std::string view = withView ? R"({"name": "View", "components": [{"type": "WorldView", "fields": {"target": "Fighter"}}]},)" : "";
        Scene(R"({"name": "Fighter", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "green"}}]},
                 {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [200, 100]}}],
                  "children": [
                    {"name": "Backdrop", "components": [{"type": "Image", "fields": {"sprite": "white"}}]},)" + view + R"(
                    {"name": "Badge", "components": [
                      {"type": "UIRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [20, 20]}},
                      {"type": "Image", "fields": {"sprite": "split"}}]}]})");
        // Drawn twice: the second frame also leaves the viewed tree out of the world pass.
        Shot();
        Bitmap b = Shot();
        // The fighter covers x 75 to 125 and y 25 to 75, the badge x 90 to 110 and y 40 to 60. So
        // (80,30) lies in the fighter alone, (95,50) on the red half of the badge, and (10,10)
        // shows just the backdrop.
        EXPECT_EQ(Colour(b, 80, 30), withView ? "010" : "111");  // the fighter, or the backdrop over it
        EXPECT_EQ(Colour(b, 95, 50), "100");                        // the badge stays on top
        EXPECT_EQ(Colour(b, 10, 10), "111");
    }
}

TEST_F(RenderTest, CyrillicAndUkrainianLettersAreDrawnFromTheFontNotAsMissingBoxes) {
    FontCache fonts(FontCache::DefaultRegular(), FontCache::DefaultBold());
    for (bool bold : {false, true}) {
        _TTF_Font* font = fonts.Get(bold, 32);
        ASSERT_NE(font, nullptr);
        for (char32_t ch : std::u32string(U"ІіЇїЄєҐґПпРрИиВвЁёЫыЭэЪъ"))
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(ch))) << static_cast<uint32_t>(ch);
        EXPECT_FALSE(TTF_GlyphIsProvided32(font, 0x6F22));  // a letter the font lacks, for contrast
    }
    // Drawn: Ґ has ink, and it is neither the missing-letter box nor a plain Г.
    auto draw = [&](const std::string& text) {
        Scene(R"({"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [200, 100]}}],
                  "children": [{"name": "L", "components": [
                    {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                    {"type": "Label", "fields": {"fontSize": 80, "text": ")" +
              text + R"("}}]}]})");
        return Shot();
    };
    // Counts pixels whose red value differs by more than 128, so slight differences in edge
    // smoothing do not count. Pixels take four bytes each, and both pictures must have the same
    // size, since the loop runs by the length of a.
    auto differing = [](const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4) n += std::abs(a.pixels[i] - b.pixels[i]) > 128;
        return n;
    };
    auto ink = [](const Bitmap& a) {
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4) n += a.pixels[i] > 128;
        return n;
    };
    Bitmap ghe = draw("Ґ"), plain = draw("Г"), box = draw("漢");
    EXPECT_GT(ink(ghe), 200);
    EXPECT_GT(ink(box), 100);
    EXPECT_GT(differing(ghe, box), 150);
    // Ґ and Г differ by one small upturned stroke, hence the much lower limit than against the
    // box.
    EXPECT_GT(differing(ghe, plain), 20);
}

TEST(RenderRasterTest, EdgesAreAntialiasedAndAreasExact) {
    std::vector<std::string> problems;
    auto recipe = [&](const char* json) {
        return SpriteRecipe::Read("t", nlohmann::json::parse(json), "t", problems).Draw();
    };
    Bitmap disc = recipe(R"({"size": [100, 100], "shapes": [{"type": "circle", "center": [50, 50], "radius": 40, "fill": "#ffffff"}]})");
    double area = 0;
    int partial = 0;
    // Starting at 3 visits the alpha bytes. Their sum over 255 is the covered area in pixels, with
    // edge pixels counted in part; for radius 40 that is about 5026.5, and half a percent allows
    // about 25 either way.
    for (size_t i = 3; i < disc.pixels.size(); i += 4) {
        area += disc.pixels[i] / 255.0;
        partial += disc.pixels[i] > 0 && disc.pixels[i] < 255;
    }
    EXPECT_NEAR(area, 3.14159265 * 40 * 40, 0.005 * 3.14159265 * 40 * 40);
    EXPECT_GT(partial, 100);
    EXPECT_EQ(disc.At(50, 50)[3], 255);
    EXPECT_EQ(disc.At(2, 2)[3], 0);

    // A shape reaching past the left edge still covers exactly what is inside.
    Bitmap half = recipe(R"({"size": [100, 20], "shapes": [{"type": "polygon", "points": [[-80, 0], [50, 0], [50, 20], [-80, 20]], "fill": "#ff0000"}]})");
    // The right edge lies exactly on x 50, so pixel 49 is fully covered and pixel 50 is empty,
    // with nothing in between.
    EXPECT_EQ(half.At(0, 10)[3], 255);
    EXPECT_EQ(half.At(49, 10)[3], 255);
    EXPECT_EQ(half.At(50, 10)[3], 0);
    EXPECT_EQ(half.At(99, 10)[3], 0);

    // An outline alone is a ring; a later shape paints over an earlier one.
    Bitmap ring = recipe(R"({"size": [100, 100], "shapes": [{"type": "circle", "center": [50, 50], "radius": 40, "outline": "#00ff00", "outlineWidth": 10},
                                                          {"type": "rect", "rect": [45, 0, 10, 100], "fill": "#0000ff"}]})");
    // A point 28 from the centre is within the hole, while (90,50) is 40 from it and lies on the
    // outline. The point (50,10) is on the outline too, but the later blue bar covers x 45 to 54
    // and must hide the green completely.
    EXPECT_EQ(ring.At(50 + 28, 50)[3], 0);
    EXPECT_EQ(ring.At(90, 50)[1], 255);
    EXPECT_EQ(ring.At(50, 10)[2], 255);
    EXPECT_EQ(ring.At(50, 10)[1], 0);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RenderRecipeTest, ProblemsNameTheFileAndThePathInside) {
    SpriteCatalog catalog;
    catalog.AddRecipes(nlohmann::json::parse(R"({"sprites": {
        "a": {"size": [10, 10], "shapes": [{"type": "blob"}, {"type": "circle", "center": [5, 5], "radius": 3, "fill": "#12"}]},
        "b": {"size": [0, 10], "pivot": "middle", "colour": 1}}})"),
                       "content/sprites/x.json");
    // The messages are joined and searched as substrings, so their order does not matter. Reading
    // must go on after a problem: the five checked here come from two recipes in one file.
    std::string all;
    for (auto& p : catalog.Problems()) all += p + "\n";
    EXPECT_NE(all.find("content/sprites/x.json: sprites.a.shapes[0].type: unknown shape \"blob\""), std::string::npos) << all;
    EXPECT_NE(all.find("sprites.a.shapes[1].fill: expected a colour"), std::string::npos) << all;
    EXPECT_NE(all.find("sprites.b.size: each side must be 1 to 4096 pixels"), std::string::npos) << all;
    EXPECT_NE(all.find("sprites.b.pivot: expected [x, y]"), std::string::npos) << all;
    EXPECT_NE(all.find("sprites.b.colour: unknown key"), std::string::npos) << all;
    // A broken recipe still gives a picture of the size it asked for.
    ASSERT_NE(catalog.Find("a"), nullptr);
    EXPECT_EQ(catalog.Find("a")->size, glm::ivec2(10, 10));
}

TEST(RenderRecipeTest, EveryRecipeOfTheGameIsValidAndNamedInTheContentLists) {
    Content content(POCKET_CONTENT_DIR);
    SpriteCatalog catalog(content);
    for (auto& p : catalog.Problems()) ADD_FAILURE() << p;
    // Equal counts together with the lookup below compare both directions: a listed name without a
    // recipe fails, and so does a recipe missing from the lists.
    EXPECT_EQ(catalog.Names().size(), content.SpriteNames().size());
    for (auto& name : content.SpriteNames()) EXPECT_NE(catalog.Find(name), nullptr) << name;
}

TEST(RenderLayoutTest, AnchorsKeepWidgetsAtTheirEdgesOnAnyScreen) {
    // At 16:9 the canvas is 1920x1080 reference pixels; wider or taller screens add room.
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvas;
    };
    // The expected sizes come from dividing the screen by the smaller of its two ratios to
    // 1920x1080. For 1024x768 these are 0.533 and 0.711, and dividing by 0.533 gives 1920x1440.
    // For 2560x1080 they are 1.333 and 1, so the size stays 2560x1080.
    for (const Case& c : {Case{{1280, 720}, {1920, 1080}}, Case{{2560, 1080}, {2560, 1080}}, Case{{1024, 768}, {1920, 1440}}}) {
        Canvas canvas;
        UiPlacement root = UiLayout::Root(canvas, c.screen);
        EXPECT_NEAR(root.max.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(root.max.y, c.canvas.y, 0.01f);
    }
}

}  // namespace
