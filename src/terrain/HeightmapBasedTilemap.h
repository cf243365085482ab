#pragma once
#include <stdexcept>
#include <vector>

#include "terrain/ITilemap.h"

namespace CustomTilemap {

// Asked for something this kind of map cannot answer.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& what) : std::logic_error(what) {}
};

// One column per x, each filled from row 0 up to its height, all of one cell kind.
class HeightmapBasedTilemap : public ITilemap {
public:
    HeightmapBasedTilemap(int width, const ICell* cell);

    // An x outside the columns is refused (std::out_of_range naming "x"); heights stay.
    void SetHeight(int x, int value);

    int Count() const override;   // the sum of the heights
    int Height() const override;  // the greatest height; undefined for width 0
    int Width() const override { return static_cast<int>(_heights.size()); }
    // Rows at or below the column's height are filled (below row 0 too); a column
    // outside the map is refused with NotImplementedError.
    const ICell* GetCell(glm::ivec2 position) const override;

private:
    const ICell* _cell;
    std::vector<int> _heights;
};

}  // namespace CustomTilemap
