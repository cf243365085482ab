#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Schema.h"
#include "terrain/GroundTile.h"
#include "terrain/HeightmapBasedTilemap.h"

// Fills a heightmap with a gentle random walk and has the TilemapRender on the same
// object build the ground from it.
class TerrainGenerator : public platform::Component {
public:
    int Height = 0;  // kept for the designer; the walk does not read it
    int Width = 0;
    std::shared_ptr<CustomTilemap::GroundTile> Tile;

private:
    bool generateOnStart = false;

public:
    static void Describe(platform::Schema<TerrainGenerator>& s);

    void OnWake() override;
    void GenerateRender();

private:
    std::unique_ptr<CustomTilemap::ITilemap> Generator();
};

void RegisterTerrainComponents(platform::ComponentRegistry& registry);
