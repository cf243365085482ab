#include "terrain/TilemapRender.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "terrain/ICell.h"
#include "terrain/ITilemap.h"

namespace CustomTilemap {

namespace {
constexpr float kCellWidth = 3.83f;   // collider of one cell, in the cell's own units
constexpr float kCellHeight = 3.71f;
constexpr int kCellSortingOrder = -3;  // behind the fighters

const platform::ComponentType& Registered(platform::Engine& engine, const char* type) {
    const platform::ComponentType* t = engine.Registry().Find(type);
    if (!t) throw platform::Fault(std::string("component ") + type + " is not registered");
    return *t;
}
}  // namespace

void TilemapRender::Render(const ITilemap& tilemap) {
    Clear();
    if (tilemap.Width() == 0) return;
    int height = tilemap.Height();
    for (int i = 0; i < tilemap.Width(); ++i)
        for (int j = 0; j <= height; ++j)
            if (const ICell* cell = tilemap.GetCell({i, j})) cell->Refresh({i, j}, tilemap, CreateEmpty({i, j}));
    box_ = sprite_ = nullptr;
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
    // A map has hundreds of cells: the types are looked up once per map, and the fresh
    // components' fields written as themselves (scene data would write the same values).
    if (!box_) box_ = &Registered(engine, "BoxCollider2D");
    if (!sprite_) sprite_ = &Registered(engine, "SpriteRenderer");
    auto& box = static_cast<platform::BoxCollider2D&>(engine.AddComponent(o, *box_));
    box.size = {kCellWidth, kCellHeight};
    box.OnFieldWritten();
    auto& picture = static_cast<platform::SpriteRenderer&>(engine.AddComponent(o, *sprite_));
    picture.sortingOrder = kCellSortingOrder;
    picture.OnFieldWritten();
    engine.WakeTree(o);
    return o;
}

}  // namespace CustomTilemap
