#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Content.h"
#include "platform/engine/JsonScan.h"
#include "platform/engine/Validate.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/runner/ContentChecks.h"
#include "support/Probe.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

bool Scan(const std::string& text, JsonOutline* outline = nullptr, const std::string& outer = "sprites") {
    return ScanJson(text, Content::kMostDepth, Content::kMostNumber, outer, outline);
}

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// The quick check that opens the sprite catalogue must take exactly the files the
// content reader takes, or a file would give names whose recipes cannot be read.
TEST(ContentScan, TakesExactlyTheTextsTheReaderTakes) {
    const std::string texts[] = {
        // plain documents and their edges
        "{}", "[]", " \r\n\t{\"a\": [1, 2.5, -3, true, false, null, \"x\"]} \n", "\"text\"", "0", "-0", "null",
        "", " ", "{", "}", "[1,]", "[,1]", "{\"a\" 1}", "{\"a\": 1,}", "{a: 1}", "{'a': 1}", "[1 2]", "{} {}", "[] x",
        "tru", "truex", "nul", "[True]", "\xEF\xBB\xBF{}", "\xEF\xBB{}",
        // numbers: the grammar, and the bound either way
        "01", "-", "1.", ".5", "1e", "1e+", "+1", "0x10", "1.5e3", "1E-2", "[10000000, -10000000, 9999999.99]",
        "10000001", "-10000001", "10000000.5", "1e7", "1.0000001e7", "1e8", "-1e8", "1e400", "-1e400", "1e-400",
        "123456789012345678901234567890", "0.00000000000000000000001", "99999999999999999999.0",
        // strings: escapes, control characters, UTF-8
        "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"\\u00e9\\u20AC\"", "\"\\ud83d\\ude00\"", "\"\\ud83d\"", "\"\\ude00\"",
        "\"\\ud83dx\"", "\"\\u12\"", "\"\\x\"", "\"a\tb\"", "\"a\nb\"", std::string("\"a\0b\"", 5), "\"unterminated",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xFF\"", "\"\x80\"", "\"\x7F\"",
        // nesting up to the bound and past it, also inside strings
        Nested(Content::kMostDepth), Nested(Content::kMostDepth + 1), "[\"" + std::string(100, '[') + "\"]",
    };
    TestContent content;
    for (const std::string& text : texts) {
        content.Write("x/t.json", text);
        std::string error;
        const bool read = Content(content.Root()).ReadFile("x/t.json", error).has_value();
        EXPECT_EQ(Scan(text), read) << "text: " << text << "\nreader: " << (read ? "read" : error);
    }
}

TEST(ContentScan, FindsWhereEachMemberOfTheOuterObjectLies) {
    const std::string text = R"({"comment": {"sprites": 1}, "sprites": {"a": {"size": [1, 2]}, "b\u00e9": [ ] ,
        "c": "x", "a": 5, "n": {"sprites": {"deep": 1}}}})";
    JsonOutline outline;
    ASSERT_TRUE(Scan(text, &outline));
    EXPECT_TRUE(outline.topIsObject);
    EXPECT_TRUE(outline.outerIsObject);
    const Json whole = Json::parse(text)["sprites"];
    ASSERT_EQ(outline.members.size(), whole.size());
    for (auto& [name, place] : outline.members) {
        ASSERT_TRUE(whole.contains(name)) << name;
        EXPECT_EQ(Json::parse(text.substr(place.first, place.second - place.first)), whole[name]) << name;
    }
    // The last of two members of one name counts, as it does for the reader.
    ASSERT_TRUE(Scan(R"({"sprites": {"a": 1}, "sprites": 2})", &outline));
    EXPECT_FALSE(outline.outerIsObject);
    EXPECT_TRUE(outline.members.empty());
    ASSERT_TRUE(Scan(R"([{"sprites": {"a": 1}}])", &outline));
    EXPECT_FALSE(outline.topIsObject);
    EXPECT_FALSE(outline.outerIsObject);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
}

// Recipes read when asked for must be the recipes, and give the problems, that reading
// every file whole gives.
TEST(SpriteCatalogReading, RecipesReadWhenAskedMatchReadingEveryFileAtOnce) {
    TestContent content;
    content.Write("sprites/a.json", R"({"comment": "x", "sprites": {
        "good": {"size": [20, 10], "pivot": [0, 1], "pixelsPerUnit": 50, "shapes": [{"type": "rect", "rect": [0, 0, 20, 10], "fill": "#fff"}]},
        "broken": {"size": [0, 10], "colour": 1, "shapes": [{"type": "blob"}]},
        "twice": {"size": [1, 1]}, "twice": {"size": [2, 2]},
        "sp\u00e9cial": {"size": [3, 3]}, "shared": {"size": [4, 4]}, "odd": 7}})");
    content.Write("sprites/b.json", R"({"sprites": {"shared": {"size": [5, 5], "nope": true}}})");
    content.Write("sprites/c-syntax.json", R"({"sprites": {"lost1": {}})");
    content.Write("sprites/d-huge.json", R"({"sprites": {"lost2": {"size": [1e9, 1]}}})");
    content.Write("sprites/e-none.json", R"({"pictures": {"lost3": {}}})");
    Content folder(content.Root());
    SpriteCatalog lazy(folder);
    SpriteCatalog whole;
    for (auto& file : folder.List("sprites")) {
        std::string error;
        auto j = folder.ReadFile("sprites/" + file + ".json", error);
        if (j && j->is_object() && j->contains("sprites") && (*j)["sprites"].is_object())
            whole.AddRecipes(*j, folder.Shown("sprites/" + file + ".json"));
    }
    EXPECT_EQ(lazy.Names(), whole.Names());
    for (const char* lost : {"lost1", "lost2", "lost3"}) EXPECT_FALSE(lazy.Has(lost)) << lost;
    for (auto& name : whole.Names()) {
        ASSERT_TRUE(lazy.Has(name));
        const SpriteRecipe* a = lazy.Find(name);
        const SpriteRecipe* b = whole.Find(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->size, b->size) << name;
        EXPECT_EQ(a->pivot, b->pivot) << name;
        EXPECT_EQ(a->pixelsPerUnit, b->pixelsPerUnit) << name;
        EXPECT_EQ(a->Draw().pixels, b->Draw().pixels) << name;
    }
    EXPECT_EQ(lazy.Find("shared")->size, glm::ivec2(5, 5));  // the later file's recipe, as before
    EXPECT_EQ(lazy.Find("twice")->size, glm::ivec2(2, 2));
    EXPECT_EQ(Joined(lazy.Problems()), Joined(whole.Problems()));
    EXPECT_NE(Joined(lazy.Problems()).find("content/sprites/b.json: sprites.shared.nope: unknown key"), std::string::npos);

    // The content check reads every recipe, so a recipe no scene asks for is checked too.
    ComponentRegistry registry;
    RegisterProbe(registry);
    const std::string all = Joined(ValidateContent(registry, {content.Root()}, PlatformContentChecks()));
    EXPECT_NE(all.find("content/sprites/a.json: sprites.broken.size: each side must be 1 to 4096 pixels"), std::string::npos) << all;
    EXPECT_NE(all.find("content/sprites/a.json: sprites.odd: expected an object"), std::string::npos) << all;
    EXPECT_NE(all.find("content/sprites/c-syntax.json: invalid JSON"), std::string::npos) << all;
    EXPECT_NE(all.find("content/sprites/d-huge.json: sprites.lost2.size[0]: a number beyond"), std::string::npos) << all;
}

// A catalogue still checking its files answers for a name as soon as a file that holds
// it is checked; its answers are the whole list's, broken files' names and all.
TEST(SpriteCatalogReading, NamesAnsweredWhileCheckingMatchTheWholeList) {
    TestContent content;
    content.Write("sprites/a.json", R"({"sprites": {"good": {"size": [2, 2]}, "shared": {"size": [4, 4]}, "odd": 7}})");
    content.Write("sprites/b-late-syntax.json", R"({"sprites": {"lost1": {"size": [1, 1]}}, "x": [1,]})");
    content.Write("sprites/c-huge.json", R"({"sprites": {"lost2": {"size": [1, 1]}}, "n": 1e9})");
    content.Write("sprites/d-none.json", R"({"pictures": {"lost3": {}}})");
    std::string big = R"({"sprites": {"shared": {"size": [5, 5]})";
    for (int i = 0; i < 3000; ++i) big += ", \"many" + std::to_string(i) + R"(": {"size": [1, 1]})";
    content.Write("sprites/e-big.json", big + "}}");
    const std::vector<std::string> names = {"good", "shared", "odd", "many0", "many2999", "lost1", "lost2", "lost3", "ghost"};
    Content reference(content.Root());  // reads every file itself
    for (std::vector<std::string> first : {std::vector<std::string>{}, {"sprites/b-late-syntax.json", "sprites/c-huge.json"},
                                           {"sprites/e-big.json"}}) {
        Content folder(content.Root());
        SpriteCatalog sprites(folder, SpriteCatalog::kInBackground, first);
        folder.SetSpriteNames([&sprites] { return sprites.NameSet(); },
                              [&sprites](const std::string& name) { return sprites.Knows(name); });
        for (auto& name : names)
            EXPECT_EQ(folder.HasSprite(name), reference.SpriteNames().count(name) > 0) << name << " first " << first.size();
        EXPECT_EQ(folder.SpriteNames(), reference.SpriteNames());
        EXPECT_FALSE(folder.HasSprite("lost1"));  // the list now answers, not the catalogue
    }
}

// Scenes and templates read ahead at start-up are only a head start: a file edited before
// its first use is read afresh, and one that cannot be read is reported then, as without it.
// A template asked for before the worker has got to it is read on the spot; either way
// it is the file as read without the head start, and a broken one is reported as without.
TEST(SceneReadAhead, TemplatesAskedForBeforeTheWorkerGetsThereAreReadAsWithout) {
    TestContent content;
    for (int i = 0; i < 150; ++i)
        content.Write("templates/t" + std::to_string(i) + ".json", R"({"name": "T)" + std::to_string(i) + R"(", "n": )" +
                                                                      std::to_string(i) + "}");
    content.Write("templates/t7.json", R"({"name": )");
    // Named by the first scene, some in turn naming others, one another in a ring, and
    // names that are no template: read first, each once, and the rest after.
    content.Write("templates/t20.json", R"({"name": "T20", "children": [{"template": "t21"}, {"template": "nowhere"}]})");
    content.Write("templates/t21.json", R"({"name": "T21", "children": [{"template" : "t20"}, {"template": "t7"}]})");
    content.Write("scenes/first.json", R"({"objects": [{"template": "t20"}, {"template":"t140"}, {"template": 5},
        {"template": "../x"}, {"template": "t7"}, {"template" )");
    Content reference(content.Root());
    for (int round = 0; round < 5; ++round) {
        Content ahead(content.Root());
        if (round < 3) ahead.ReadTemplatesAhead();
        else ahead.ReadTemplatesAhead({"scenes/first.json", "scenes/missing.json"});
        for (int k = 0; k < 150; ++k) {
            const std::string name = "t" + std::to_string(round % 2 == 1 ? 149 - k : k);
            std::string error, expected;
            const Json* got = ahead.Template(name, error);
            const Json* want = reference.Template(name, expected);
            ASSERT_EQ(got == nullptr, want == nullptr) << name << error;
            if (got) {
                EXPECT_EQ(*got, *want) << name;
            } else {
                EXPECT_EQ(error, expected) << name;
            }
        }
    }
}

TEST(SceneReadAhead, AnEditedOrBrokenSceneIsReadAtItsLoad) {
    TestContent content;
    content.Write("settings.json", R"({"layers": ["Default"], "readAhead": ["s", "t", "ghost"]})");
    content.Write("scenes/s.json", R"({"objects": [{"name": "First"}]})");
    content.Write("scenes/t.json", R"({"objects": [{"name": "Kept"}, {"template": "same"}]})");
    content.Write("templates/edited.json", R"({"name": "Old"})");
    content.Write("templates/same.json", R"({"name": "Same"})");
    content.Write("templates/broken.json", R"({"name": "Broken"})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    content.Write("scenes/s.json", R"({"objects": [{"name": "Edited"}, {"template": "edited"}, {"template": "broken"}]})");
    content.Write("templates/edited.json", R"({"name": "New one"})");
    content.Write("templates/broken.json", R"({"name": )");
    auto atLoad = game.engine->LoadSceneNow("s");
    ASSERT_EQ(atLoad.size(), 1u);
    EXPECT_NE(atLoad[0].find("content/templates/broken.json: invalid JSON"), std::string::npos) << atLoad[0];
    EXPECT_NE(game.engine->FindAny("Edited"), nullptr);
    EXPECT_EQ(game.engine->FindAny("First"), nullptr);
    EXPECT_NE(game.engine->FindAny("New one"), nullptr);
    EXPECT_EQ(game.engine->FindAny("Old"), nullptr);
    EXPECT_TRUE(game.engine->LoadSceneNow("t").empty());
    EXPECT_NE(game.engine->FindAny("Kept"), nullptr);
    EXPECT_NE(game.engine->FindAny("Same"), nullptr);
    content.Write("scenes/t.json", R"({"objects": [)");
    auto problems = game.engine->LoadSceneNow("t");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("content/scenes/t.json: invalid JSON"), std::string::npos) << problems[0];
    game.engine->Clear();

    // A name that is no scene is the content check's to report.
    const std::string all = Joined(ValidateContent(registry, {content.Root()}, PlatformContentChecks()));
    EXPECT_NE(all.find("content/settings.json: readAhead: no scene named \"ghost\""), std::string::npos) << all;
}

}  // namespace

namespace {

// Files read ahead are only a head start: each reads as it would without, whether the
// worker got to it first or not, and one edited since it was read is read afresh.
TEST(FilesReadAhead, ReadAsWithoutAndAfreshWhenEdited) {
    TestContent content;
    content.Write("scenes/s.json", R"({"objects": [{"name": "S"}]})");
    content.Write("clips/a.json", R"({"length": 1})");
    content.Write("clips/deep/b.json", R"({"length": 2})");
    content.Write("clips/broken.json", R"({"length": )");
    content.Write("clips/notes.txt", "not content");
    content.Write("tuning/t.json", R"({"speed": 3})");
    Content plain(content.Root());
    auto read = [](Content& c, const std::string& relative) {
        std::string error;
        auto j = c.ReadFile(relative, error);
        return j ? j->dump() : error;
    };
    for (bool wait : {false, true}) {
        Content ahead(content.Root());
        ahead.ReadFilesAhead({"scenes/s.json", "clips", "tuning", "scenes/ghost.json"});
        if (wait) ahead.FinishReadingAhead();
        for (const char* f : {"clips/deep/b.json", "scenes/s.json", "clips/broken.json", "tuning/t.json", "scenes/ghost.json",
                              "clips/deep/b.json"})
            EXPECT_EQ(read(ahead, f), read(plain, f)) << f << (wait ? " (read ahead)" : "");
        content.Write("clips/a.json", wait ? R"({"length": 10})" : R"({"length": 1})");
        EXPECT_EQ(read(ahead, "clips/a.json"), wait ? R"({"length":10})" : R"({"length":1})");
    }
    EXPECT_NE(read(plain, "clips/broken.json").find("content/clips/broken.json: invalid JSON"), std::string::npos);
}

}  // namespace
