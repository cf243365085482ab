/*
 * Checks how ground pictures are chosen from column heights, how the height map answers at and
 * beyond its edges, and what strips the terrain generator builds. The first tests use small maps
 * written out by hand, where a height is the topmost filled row of its column. The last loads a
 * scene, generates strip after strip and reads the heights back from the ground objects, comparing
 * walks with and without a bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/physics/PhysicsComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/RenderComponents.h"
#include "platform/runner/Headless.h"
#include "support/TestContent.h"
#include "terrain/GroundTile.h"
#include "terrain/HeightmapBasedTilemap.h"
#include "terrain/TerrainGenerator.h"

using namespace CustomTilemap;

namespace {

// Each position gets a picture name of its own, so a wrong choice shows up as a different string.
GroundTile Tile() {
    GroundTile t;
    t.Left = {"L"};
    t.Right = {"R"};
    t.Top = {"T"};
    t.TopLeft = {"TL"};
    t.TopRight = {"TR"};
    t.Other = {"O"};
    return t;
}

// The map hands back this same cell pointer from GetCell, so the tile must outlive the map.
HeightmapBasedTilemap Map(const std::vector<int>& heights, const ICell* cell) {
    HeightmapBasedTilemap map(static_cast<int>(heights.size()), cell);
    for (size_t x = 0; x < heights.size(); ++x) map.SetHeight(static_cast<int>(x), heights[x]);
    return map;
}

TEST(Terrain, EdgePicturesFollowTheNeighbours) {
    GroundTile tile = Tile();
    // Column 2 at row 7 has nothing above, and column 1 stops at 6, so it is a top left corner.
    // One row down, column 1 is level with it and row 7 covers it, which gives "O".
    auto map = Map({6, 6, 7, 7}, &tile);
    struct Case {
        int x, y;
        const char* picture;
    } cases[] = {
        {0, 6, "TL"}, {1, 6, "T"},  {2, 7, "TL"}, {3, 7, "TR"}, {2, 6, "O"},
        // The ends of the strip are open to the air.
        {0, 3, "L"},  {3, 3, "R"},  {0, 0, "L"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(tile.Choose({c.x, c.y}, map).name, c.picture);
    }
    // Sides open to the air at their row: the lower cells of a taller column's edge.
    auto step = Map({2, 5, 5, 2}, &tile);
    // At row 4, column 0 (height 2) leaves the left side of column 1 open; at row 2 it still
    // reaches, so the cell is enclosed and gets "O".
    EXPECT_EQ(tile.Choose({1, 4}, step).name, "L");
    EXPECT_EQ(tile.Choose({2, 4}, step).name, "R");
    EXPECT_EQ(tile.Choose({1, 2}, step).name, "O");
}

TEST(Terrain, ALoneColumnOfHeightZeroIsOneOtherCell) {
    GroundTile tile = Tile();
    auto map = Map({0}, &tile);
    EXPECT_EQ(map.GetCell({0, 0}), &tile);
    EXPECT_EQ(map.GetCell({0, 1}), nullptr);
    // Open on both sides and above, the cell gets the Other picture instead of a corner or an
    // edge.
    EXPECT_EQ(tile.Choose({0, 0}, map).name, "O");
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Height(), 0);
}

TEST(Terrain, RowsBelowZeroCountAsFilledAndNegativeColumnsHaveNoVisibleCells) {
    GroundTile tile = Tile();
    auto map = Map({-2, 3}, &tile);
    EXPECT_EQ(map.GetCell({0, 0}), nullptr);
    // A column of height -2 is filled at row -2 and empty at row 0, so the height limit applies
    // below zero as well.
    EXPECT_EQ(map.GetCell({0, -2}), &tile);
    EXPECT_EQ(map.Height(), 3);
    EXPECT_EQ(map.Count(), 1);
}

TEST(Terrain, RefusalsNameWhatWasWrongAndChangeNothing) {
    GroundTile tile = Tile();
    auto map = Map({4, 4}, &tile);
    try {
        // The columns are 0 and 1, so 2 is the first one past the end.
        map.SetHeight(2, 9);
        FAIL() << "SetHeight beyond the columns was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "x");
    }
    EXPECT_THROW(map.SetHeight(-1, 9), std::out_of_range);
    // Had a refused call stored its 9, the height would no longer be 4.
    EXPECT_EQ(map.Height(), 4);
    EXPECT_THROW(map.GetCell({2, 0}), NotImplementedError);
    EXPECT_THROW(map.GetCell({-1, 0}), NotImplementedError);
    // A width of zero is accepted and gives an empty map.
    HeightmapBasedTilemap empty(0, &tile);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Count(), 0);
}

// The top row of each column of a generated strip, read back from its ground objects.
std::vector<int> Heights(platform::Object& strip, int width) {
    // A column without ground stays at -1, which the checks on height and step then catch.
    std::vector<int> top(static_cast<size_t>(width), -1);
    for (auto& cell : strip.Children()) {
        // Cells of a replaced strip may still be listed after they are destroyed; counting them
        // would mix two strips.
        if (cell->Destroyed()) continue;
        glm::vec3 p = cell->LocalPosition();
        // The local position serves directly as column and row, so cells must stand at whole
        // positions from 0 to width - 1.
        auto x = static_cast<size_t>(p.x);
        top[x] = std::max(top[x], static_cast<int>(p.y));
    }
    return top;
}

TEST(Terrain, AGeneratedWalkMovesOneRowPerPairAndABoundHoldsItAndBringsItHome) {
    TestContent content;
    content.Write("tiles/sand.json",
                  R"({"Left": "box", "Right": "box", "Top": "hero", "TopLeft": "box", "TopRight": "box", "Other": "box"})");
    content.Write("scenes/strip.json", R"({"objects": [{"name": "Strip", "layer": "Ground", "components": [
        {"type": "TilemapRender"},
        {"type": "TerrainGenerator", "fields": {"Width": 41, "Tile": "sand", "generateOnStart": true}}]}]})");
    platform::ComponentRegistry registry;
    platform::RegisterRenderComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    RegisterTerrainComponents(registry);
    platform::Headless game(registry, content.Root(), std::make_unique<platform::MemoryPrefs>(), 7);
    platform::Engine& e = *game.engine;
    auto problems = e.LoadSceneNow("strip");
    ASSERT_TRUE(problems.empty()) << problems.front();
    platform::Object& strip = *e.FindAny("Strip");
    auto& generator = strip.RequireComponent<TerrainGenerator>();

    // The cells the fighters stand on: ground of the generator's layer.
    ASSERT_FALSE(strip.Children().empty());
    platform::Object& cell = *strip.Children().front();
    EXPECT_EQ(cell.Tag(), "ground");
    EXPECT_EQ(cell.Layer(), strip.Layer());
    EXPECT_NE(cell.FindComponent("BoxCollider2D"), nullptr);

    constexpr int kBound = 3;
    bool freeWalkStrays = false;
    // A maxRise of 0 leaves the walk unbounded; 3 keeps it within three rows of height 6.
    for (int maxRise : {0, kBound}) {
        generator.maxRise = maxRise;
        for (int run = 0; run < 20; ++run) {
            SCOPED_TRACE("maxRise " + std::to_string(maxRise) + ", run " + std::to_string(run));
            // The very first run checks the strip that generateOnStart built with the scene; the
            // other 39 are generated here.
            if (run > 0 || maxRise > 0) {
                generator.GenerateRender();
                e.Frame(platform::Engine::kStepSeconds);  // the old strip goes at the end of the frame
            }
            std::vector<int> h = Heights(strip, generator.Width);
            // The walk starts at most one row from 6.
            ASSERT_GE(h[0], 5);
            ASSERT_LE(h[0], 7);
            for (size_t x = 1; x < h.size(); ++x) {
                // Columns go in pairs (0 and 1, 2 and 3), so an odd column repeats the one before
                // it and height changes only at even columns. With 41 columns, the last stands
                // alone.
                if (x % 2 == 1) {
                    ASSERT_EQ(h[x], h[x - 1]) << "column " << x << " leaves its pair";
                }
                ASSERT_LE(std::abs(h[x] - h[x - 1]), 1) << "column " << x;
            }
            auto [low, high] = std::minmax_element(h.begin(), h.end());
            // With a bound of 3, a strip strays if it goes above 9 or below 3, or if its last
            // column ends outside 5 to 7.
            bool strays = *high > 6 + kBound || *low < 6 - kBound || std::abs(h.back() - 6) > 1;
            if (maxRise == 0) {
                // A single free strip may happen to stay inside, so one stray among the 20 is
                // enough.
                freeWalkStrays = freeWalkStrays || strays;
            } else {
                EXPECT_FALSE(strays) << "heights " << *low << " to " << *high << ", last " << h.back();
            }
        }
    }
    // Otherwise the bounded runs above would prove nothing.
    EXPECT_TRUE(freeWalkStrays);
}

}  // namespace
