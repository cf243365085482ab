#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace CustomTilemap {

class ITilemap;

// Turns a tilemap into ground objects: one child per filled cell, tagged "ground",
// with a box collider and a picture chosen by the cell.
class TilemapRender : public platform::Component {
public:
    static void Describe(platform::Schema<TilemapRender>& s) { s.Operation("Clear", &TilemapRender::Clear); }

    void Render(const ITilemap& tilemap);
    void Clear();
    platform::Object& CreateEmpty(glm::ivec2 position);

private:
    const platform::ComponentType* box_ = nullptr;  // while a map is rendered
    const platform::ComponentType* sprite_ = nullptr;
};

}  // namespace CustomTilemap
