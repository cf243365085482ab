/*
 * Picks a ground cell's picture by which of its right, left and upper neighbours are filled, hands
 * it to the cell object's sprite renderer, and loads the six pictures from a JSON file. Loading
 * reports problems to the load context and returns a null tile, whereas refreshing an object
 * without a renderer throws.
 */
#include "terrain/GroundTile.h"

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "terrain/ITilemap.h"

namespace CustomTilemap {

bool GroundTile::Exist(glm::ivec2 p, const ITilemap& tilemap) {
    // The column is checked first because a heightmap's GetCell throws for a column outside the
    // map; beyond either side counts as empty.
    return p.x >= 0 && p.x < tilemap.Width() && tilemap.GetCell(p) != nullptr;
}

// The cell below is not consulted. At the top of column 0 with a filled right neighbour, l and u
// are false, so TopLeft is chosen; the top of a lone column matches no rule and gets Other.
const platform::Sprite& GroundTile::Choose(glm::ivec2 p, const ITilemap& tilemap) const {
    bool r = Exist(p + glm::ivec2(1, 0), tilemap);
    bool l = Exist(p - glm::ivec2(1, 0), tilemap);
    bool u = Exist(p + glm::ivec2(0, 1), tilemap);
    if (r && l && !u) return Top;
    if (r && !l && !u) return TopLeft;
    if (!r && l && !u) return TopRight;
    if (r && !l && u) return Left;
    if (!r && l && u) return Right;
    return Other;
}

void GroundTile::Refresh(glm::ivec2 p, const ITilemap& tilemap, platform::Object& game) const {
    platform::Component* sprite = game.FindComponent("SpriteRenderer");
    if (!sprite) throw platform::Fault("ground cell " + game.Name() + " has no SpriteRenderer");
    // The tile's pictures were checked against the sprite names when it was read.
    static_cast<platform::SpriteRenderer*>(sprite)->SetSprite(Choose(p, tilemap));
    sprite->OnFieldWritten();
}

std::shared_ptr<GroundTile> LoadGroundTile(const std::string& name, const platform::ReadArgs& a) {
    platform::Engine& engine = a.ctx.GetEngine();
    // The name becomes part of a file path, so these forms are refused before anything is read.
    if (name.empty() || name.find("..") != std::string::npos) {
        a.ctx.Error(a.path, "bad ground tile name \"" + name + "\"");
        return nullptr;
    }
    std::string error;
    auto data = engine.GetContent().ReadFile("tiles/" + name + ".json", error);
    if (!data) {
        a.ctx.Error(a.path, error);
        return nullptr;
    }
    auto tile = std::make_shared<GroundTile>();
    tile->name = name;
    platform::ReadArgs inFile{a.ctx, "content/tiles/" + name + ".json", a.key};
    if (!data->is_object()) {
        inFile.Fail("an object of six pictures", *data);
        return nullptr;
    }
    bool ok = true;
    for (auto [key, field] : {std::pair{"Left", &tile->Left}, {"Right", &tile->Right}, {"Top", &tile->Top},
                              {"TopLeft", &tile->TopLeft}, {"TopRight", &tile->TopRight}, {"Other", &tile->Other}}) {
        if (!data->contains(key)) {
            a.ctx.Error(inFile.path + ": " + key, "missing picture");
            ok = false;
            continue;
        }
        // Read stands to the left of "&& ok" so that it still runs after an earlier failure, and
        // one load reports problems in several pictures.
        ok = platform::FieldTraits<platform::Sprite>::Read((*data)[key], *field, inFile.At(std::string(": ") + key)) && ok;
    }
    return ok ? tile : nullptr;
}

}  // namespace CustomTilemap
