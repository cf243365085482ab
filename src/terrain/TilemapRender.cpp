#include "terrain/TilemapRender.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldAccess.h"
#include "terrain/ICell.h"
#include "terrain/ITilemap.h"

namespace CustomTilemap {

namespace {
constexpr float kCellWidth = 3.83f;   // collider of one cell, in the cell's own units
constexpr float kCellHeight = 3.71f;
constexpr int kCellSortingOrder = -3;  // behind the fighters

platform::Component& Add(platform::Object& o, const char* type) {
    const platform::ComponentType* t = o.GetEngine().Registry().Find(type);
    if (!t) throw platform::Fault(std::string("component ") + type + " is not registered");
    return o.GetEngine().AddComponent(o, *t);
}
}  // namespace

void TilemapRender::Render(const ITilemap& tilemap) {
    Clear();
    if (tilemap.Width() == 0) return;
    int height = tilemap.Height();
    for (int i = 0; i < tilemap.Width(); ++i)
        for (int j = 0; j <= height; ++j)
            if (const ICell* cell = tilemap.GetCell({i, j})) cell->Refresh({i, j}, tilemap, CreateEmpty({i, j}));
}

void TilemapRender::Clear() {
    for (auto& child : GetObject().Children()) GetEngine().Destroy(*child);
}

platform::Object& TilemapRender::CreateEmpty(glm::ivec2 p) {
    platform::Engine& engine = GetEngine();
    platform::Object& o = engine.BuildObject("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")", &GetObject());
    o.SetTag("ground");
    o.SetLayer(GetObject().Layer());
    o.SetLocalPosition({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
    platform::SetField(Add(o, "BoxCollider2D"), "size", platform::Json::array({kCellWidth, kCellHeight}));
    platform::SetField(Add(o, "SpriteRenderer"), "sortingOrder", kCellSortingOrder);
    engine.WakeTree(o);
    return o;
}

}  // namespace CustomTilemap
