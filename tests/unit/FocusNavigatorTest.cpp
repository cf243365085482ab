#include <gtest/gtest.h>

#include "platform/ui/FocusNavigator.h"

using platform::FocusNavigator;

namespace {

FocusNavigator::Box At(float x, float y, float w = 100, float h = 60) { return {{x, y}, {x + w, y + h}}; }

}  // namespace

// A grid of buttons: each arrow reaches the neighbour in its row or column.
TEST(FocusNavigator, GridNeighbours) {
    //  0 1
    //  2 3
    std::vector<FocusNavigator::Box> grid = {At(0, 200), At(200, 200), At(0, 0), At(200, 0)};
    struct Case {
        int from;
        glm::vec2 dir;
        int to;
    } cases[] = {
        {0, {1, 0}, 1}, {0, {0, -1}, 2}, {3, {-1, 0}, 2}, {3, {0, 1}, 1},
        {0, {-1, 0}, -1}, {0, {0, 1}, -1}, {3, {1, 0}, -1}, {3, {0, -1}, -1},
    };
    for (const Case& c : cases) {
        std::vector<FocusNavigator::Box> others;
        std::vector<int> index;
        for (int i = 0; i < 4; ++i)
            if (i != c.from) {
                others.push_back(grid[static_cast<size_t>(i)]);
                index.push_back(i);
            }
        int got = FocusNavigator::Nearest(grid[static_cast<size_t>(c.from)], others, c.dir);
        EXPECT_EQ(got < 0 ? -1 : index[static_cast<size_t>(got)], c.to) << "from " << c.from;
    }
}

// A control in line wins over one as near off to the side (the sideways gap counts
// double); a diagonal is taken only
// when nothing lies straight that way.
TEST(FocusNavigator, InLineBeforeDiagonal) {
    FocusNavigator::Box from = At(0, 0);
    std::vector<FocusNavigator::Box> boxes = {At(260, 150), At(400, 10)};
    EXPECT_EQ(FocusNavigator::Nearest(from, boxes, {1, 0}), 1);
    EXPECT_EQ(FocusNavigator::Nearest(from, {At(260, 150)}, {1, 0}), 0);
    // Far up and to the right: outside the 45-degree cone, still the only way right.
    EXPECT_EQ(FocusNavigator::Nearest(from, {At(150, 700)}, {1, 0}), 0);
    EXPECT_EQ(FocusNavigator::Nearest(from, {}, {1, 0}), -1);
}

// Overlapping rows count as in line even with different sizes (a wide button beside
// a small icon).
TEST(FocusNavigator, OverlapCountsAsInLine) {
    FocusNavigator::Box wide = At(0, 0, 600, 200);
    std::vector<FocusNavigator::Box> boxes = {At(700, 180, 60, 60), At(650, 400, 60, 60)};
    EXPECT_EQ(FocusNavigator::Nearest(wide, boxes, {1, 0}), 0);
}
