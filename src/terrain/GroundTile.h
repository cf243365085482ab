#pragma once
#include <memory>
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Types.h"
#include "terrain/ICell.h"

namespace CustomTilemap {

// A ground cell with edge pictures chosen from its neighbours. A designer makes one as
// a data file, content/tiles/NAME.json, naming its six pictures.
class GroundTile : public ICell {
public:
    platform::Sprite Left;
    platform::Sprite Right;
    platform::Sprite Top;
    platform::Sprite TopLeft;
    platform::Sprite TopRight;
    platform::Sprite Other;

    std::string name;  // the asset's file name

    // The picture for the cell at a position: Other, unless an edge rule matches.
    const platform::Sprite& Choose(glm::ivec2 position, const ITilemap& tilemap) const;
    void Refresh(glm::ivec2 position, const ITilemap& tilemap, platform::Object& game) const override;

private:
    static bool Exist(glm::ivec2 position, const ITilemap& tilemap);
};

// Reads a tile asset; problems go to the load context.
std::shared_ptr<GroundTile> LoadGroundTile(const std::string& name, const platform::ReadArgs& a);

}  // namespace CustomTilemap

namespace platform {

// A field holding a ground-tile asset, written in scene data as the asset's name.
template <>
struct FieldTraits<std::shared_ptr<CustomTilemap::GroundTile>> {
    static std::string Name() { return "a ground tile name"; }
    static std::string Plural() { return "ground tile names"; }
    static bool Read(const Json& j, std::shared_ptr<CustomTilemap::GroundTile>& out, const ReadArgs& a) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) return a.Fail(Name(), j);
        auto tile = CustomTilemap::LoadGroundTile(j.get<std::string>(), a);
        if (!tile) return false;
        out = std::move(tile);
        return true;
    }
    static std::string Text(const std::shared_ptr<CustomTilemap::GroundTile>& t) { return t ? t->name : "none"; }
};

}  // namespace platform
