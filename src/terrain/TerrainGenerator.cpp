/*
 * Builds a heightmap by a random walk and passes it to the TilemapRender on the same object,
 * either on waking or through the GenerateRender operation. The map lives only for that call and
 * borrows its cell pointer from Tile.
 */
#include "terrain/TerrainGenerator.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "terrain/TilemapRender.h"

void TerrainGenerator::Describe(platform::Schema<TerrainGenerator>& s) {
    s.Field("Height", &TerrainGenerator::Height)
        .Field("Width", &TerrainGenerator::Width)
        .Field("Tile", &TerrainGenerator::Tile)
        .Field("generateOnStart", &TerrainGenerator::generateOnStart)
        .Field("maxRise", &TerrainGenerator::maxRise);
    s.Operation("GenerateRender", &TerrainGenerator::GenerateRender);
}

void TerrainGenerator::OnWake() {
    if (generateOnStart) GenerateRender();
}

std::unique_ptr<CustomTilemap::ITilemap> TerrainGenerator::Generator() {
    if (!Tile) throw platform::Fault("TerrainGenerator on " + GetObject().Name() + " has no Tile");
    auto map = std::make_unique<CustomTilemap::HeightmapBasedTilemap>(Width, Tile.get());
    constexpr int kStart = 6;
    // Rounded up so that an odd last column counts as a pair of its own: Width 5 gives 3.
    const int pairs = (Width + 1) / 2;
    int h = kStart;
    for (int x = 0; x < Width; ++x) {
        // Only even columns move the walk; an odd column repeats the height before it.
        if (x % 2 == 0) {
            h += GetEngine().Rand().Range(-1, 1);
            if (maxRise > 0) {
                // Never further from the start than the pairs still to come can undo,
                // so the last pair ends within one row of it.
                int bound = std::min(maxRise, pairs - x / 2);
                // With Width 10 and maxRise 3, the bounds at columns 0, 2, 4, 6 and 8 are 3, 3, 3,
                // 2 and 1, so the last pair lies between rows 5 and 7.
                h = std::clamp(h, kStart - bound, kStart + bound);
            }
        }
        map->SetHeight(x, h);
    }
    return map;
}

void TerrainGenerator::GenerateRender() {
    auto map = Generator();
    GetObject().RequireComponent<CustomTilemap::TilemapRender>().Render(*map);
}

void RegisterTerrainComponents(platform::ComponentRegistry& registry) {
    registry.Register<CustomTilemap::TilemapRender>();
    registry.Register<TerrainGenerator>();
}
