#include <gtest/gtest.h>

#include "terrain/GroundTile.h"
#include "terrain/HeightmapBasedTilemap.h"

using namespace CustomTilemap;

namespace {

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

HeightmapBasedTilemap Map(const std::vector<int>& heights, const ICell* cell) {
    HeightmapBasedTilemap map(static_cast<int>(heights.size()), cell);
    for (size_t x = 0; x < heights.size(); ++x) map.SetHeight(static_cast<int>(x), heights[x]);
    return map;
}

TEST(Terrain, EdgePicturesFollowTheNeighbours) {
    GroundTile tile = Tile();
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
    EXPECT_EQ(tile.Choose({1, 4}, step).name, "L");
    EXPECT_EQ(tile.Choose({2, 4}, step).name, "R");
    EXPECT_EQ(tile.Choose({1, 2}, step).name, "O");
}

TEST(Terrain, ALoneColumnOfHeightZeroIsOneOtherCell) {
    GroundTile tile = Tile();
    auto map = Map({0}, &tile);
    EXPECT_EQ(map.GetCell({0, 0}), &tile);
    EXPECT_EQ(map.GetCell({0, 1}), nullptr);
    EXPECT_EQ(tile.Choose({0, 0}, map).name, "O");
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Height(), 0);
}

TEST(Terrain, RowsBelowZeroCountAsFilledAndNegativeColumnsHaveNoVisibleCells) {
    GroundTile tile = Tile();
    auto map = Map({-2, 3}, &tile);
    EXPECT_EQ(map.GetCell({0, 0}), nullptr);
    EXPECT_EQ(map.GetCell({0, -2}), &tile);
    EXPECT_EQ(map.Height(), 3);
    EXPECT_EQ(map.Count(), 1);
}

TEST(Terrain, RefusalsNameWhatWasWrongAndChangeNothing) {
    GroundTile tile = Tile();
    auto map = Map({4, 4}, &tile);
    try {
        map.SetHeight(2, 9);
        FAIL() << "SetHeight beyond the columns was accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "x");
    }
    EXPECT_THROW(map.SetHeight(-1, 9), std::out_of_range);
    EXPECT_EQ(map.Height(), 4);
    EXPECT_THROW(map.GetCell({2, 0}), NotImplementedError);
    EXPECT_THROW(map.GetCell({-1, 0}), NotImplementedError);
    HeightmapBasedTilemap empty(0, &tile);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
