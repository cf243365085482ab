#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

Json Read(const std::string& relative) {
    std::ifstream in(std::string(POCKET_CONTENT_DIR) + "/" + relative);
    return Json::parse(in);
}

const Json& Child(const Json& parent, const std::string& name) {
    for (const Json& c : parent["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("no child " + name);
}

// The workshop's preview must look exactly like the fighter the arena dresses: the
// same rig of body parts (names, places, turns, pictures, drawing orders) and the same
// ability effects where the arena has them. A change to one and not the other fails here.
TEST(PreviewFighter, WearsTheArenaPlayersRigAndEffects) {
    const Json player = Read("templates/player.json");
    const Json preview = Read("templates/previewFighter.json");
    for (const char* part : {"Rig", "FootL", "FootR"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(Child(preview, part), Child(player, part));
    }
    const std::pair<const char*, const char*> effects[] = {
        {"MagicFx1", "RainbowAura"}, {"MagicFx2", "SkullAura"}, {"MagicFx3", "PowerAura"}, {"MagicFx4", "Wings"},
        {"DashFx1", "Dash1"}, {"DashFx2", "Dash2"}, {"DashFx3", "Dash3"}, {"DashFx4", "Dash4"}, {"DashFx5", "Dash5"}};
    for (auto [mine, arenas] : effects) {
        SCOPED_TRACE(mine);
        const Json& a = Child(preview, mine);
        const Json& b = Child(player, arenas);
        EXPECT_EQ(a["position"], b["position"]);
        EXPECT_EQ(a.value("scale", Json()), b.value("scale", Json()));
        EXPECT_EQ(a.value("children", Json()), b.value("children", Json()));
        // The pictures and drawing orders of their renderers.
        for (size_t i = 0; i < b["components"].size(); ++i) {
            if (b["components"][i]["type"] == "SpriteRenderer") {
                EXPECT_EQ(a["components"][i], b["components"][i]);
            }
        }
    }
}

}  // namespace
