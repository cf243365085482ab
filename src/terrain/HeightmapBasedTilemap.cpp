/*
 * Keeps one height per column and answers cell queries by comparing the row with it, so no grid is
 * stored.
 */
#include "terrain/HeightmapBasedTilemap.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace CustomTilemap {

// A negative width gives a map without columns. The cell is held by plain pointer and must outlive
// the map.
HeightmapBasedTilemap::HeightmapBasedTilemap(int width, const ICell* cell)
    : _cell(cell), _heights(static_cast<size_t>(std::max(0, width)), 0) {}

void HeightmapBasedTilemap::SetHeight(int x, int value) {
    if (x < 0 || x >= Width()) throw std::out_of_range("x");
    _heights[static_cast<size_t>(x)] = value;
}

int HeightmapBasedTilemap::Count() const { return std::accumulate(_heights.begin(), _heights.end(), 0); }

int HeightmapBasedTilemap::Height() const {
    if (_heights.empty()) throw std::logic_error("the height of a map without columns is undefined");
    return *std::max_element(_heights.begin(), _heights.end());
}

const ICell* HeightmapBasedTilemap::GetCell(glm::ivec2 p) const {
    if (p.x < 0 || p.x >= Width()) throw NotImplementedError("no column " + std::to_string(p.x) + " in this map");
    // The height's own row counts as filled: with height 6, row 6 holds the cell and row 7 is
    // empty.
    return p.y <= _heights[static_cast<size_t>(p.x)] ? _cell : nullptr;
}

}  // namespace CustomTilemap
