#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Schema.h"
#include "terrain/GroundTile.h"
#include "terrain/HeightmapBasedTilemap.h"

// Fills a heightmap with a gentle random walk and has the TilemapRender on the same
// object build the ground from it. The walk starts at row 6 and moves at most one row
// every two columns; a designer can bound it (maxRise) so that the strip fits between
// authored floor at both of its ends.
class TerrainGenerator : public platform::Component {
public:
    int Height = 0;  // kept for the designer; the walk does not read it
    int Width = 0;
    std::shared_ptr<CustomTilemap::GroundTile> Tile;
    // Rows the walk may stray from its start; 0 leaves it free. A bounded walk also
    // heads home near the end, so its last columns are within one row of the start
    // and authored floor at the start height meets both ends without a step.
    int maxRise = 0;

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
