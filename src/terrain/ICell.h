#pragma once
#include <glm/glm.hpp>

namespace platform {
class Object;
}

namespace CustomTilemap {

class ITilemap;

// One kind of filled cell: dresses the object made for a position.
class ICell {
public:
    virtual ~ICell() = default;
    virtual void Refresh(glm::ivec2 position, const ITilemap& tilemap, platform::Object& game) const = 0;
};

}  // namespace CustomTilemap
