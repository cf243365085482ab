#pragma once
#include <glm/glm.hpp>

namespace CustomTilemap {

class ICell;

// A grid of cells, x the column from 0, y the row from 0 at the bottom.
class ITilemap {
public:
    virtual ~ITilemap() = default;
    virtual int Count() const = 0;
    virtual int Height() const = 0;
    virtual int Width() const = 0;
    // The cell at a position, or nullptr when it is empty.
    virtual const ICell* GetCell(glm::ivec2 position) const = 0;
};

}  // namespace CustomTilemap
