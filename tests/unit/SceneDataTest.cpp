/*
 * Writes small content folders and checks how scenes, templates and tuning values are validated
 * and loaded. Bad content goes through ValidateContent, whose problems must name the file and the
 * path inside it. Good content is checked the same way and then loaded into a headless game, where
 * the built objects, fields and references are inspected. Some tests do both with one folder, to
 * show that faulty content is also refused or partly loaded at run time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/engine/Validate.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/ContentChecks.h"
#include "platform/runner/Headless.h"
#include "support/Probe.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Wraps the given JSON, unescaped, as the fields of a Probe on the only object, A. A reference to
// "A" therefore resolves, and every field path starts with objects[0].components[0].fields.
std::string Scene(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": )" + fields + "}]}]}";
}

// The scene is a std::string because many cases build it at run time, through Scene or by joining
// pieces.
struct BadData {
    const char* what;
    std::string scene;
    std::string expected;
};

// Prints the short description alone, which also keeps the scene of 200000 brackets out of the
// test output.
void PrintTo(const BadData& d, std::ostream* os) { *os << d.what; }

class SceneDataErrors : public ::testing::TestWithParam<BadData> {};

// The template is sound and serves the case that overrides a child it does not have. Each scene
// must yield exactly one problem, so a single mistake may not be reported twice or cause a
// follow-up report.
TEST_P(SceneDataErrors, AreReportedWithFileAndPath) {
    TestContent content;
    content.Write("templates/probe.json", R"({"name": "P", "components": [{"type": "Probe"}], "children": [{"name": "Hand"}]})");
    content.Write("scenes/s.json", GetParam().scene);
    ComponentRegistry registry;
    RegisterProbe(registry);
    auto problems = ValidateContent(registry, content.Root());
    // An assertion rather than an expectation, because the lines below read problems[0].
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem reported" : problems[0]);
    EXPECT_EQ(problems[0].rfind("content/scenes/s.json: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().expected), std::string::npos) << problems[0];
}

// Each scene has one mistake, often placed after a valid entry so that a path index other than 0
// is tested, as in health[1] or onClick[1]. Number cases fail at different stages: 1e400 overflows
// a double and is refused by the JSON parser, 1e39 parses but is too large for a float field, and
// 3000000000 parses but is more than the 2147483647 a 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDataErrors,
    ::testing::Values(
        BadData{"invalid JSON", R"({"objects": [})", "invalid JSON: parse error"},
        BadData{"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                "objects[0].components[0].type: unknown component \"Nope\""},
        BadData{"unknown field", Scene(R"({"nope": 1})"), "objects[0].components[0].fields.nope: unknown field"},
        BadData{"wrong type", Scene(R"({"health": "lots"})"),
                "objects[0].components[0].fields.health: expected an array of reals, found a text"},
        BadData{"wrong entry", Scene(R"({"health": [1, "x"]})"), "fields.health[1]: expected a real, found a text"},
        BadData{"real for an integer", Scene(R"({"count": 1.5})"), "fields.count: expected an integer, found a real"},
        BadData{"integer beyond 32 bits", Scene(R"({"count": 3000000000})"), "fields.count: a number beyond"},
        BadData{"missing object", Scene(R"({"target": "Ghost"})"), "fields.target: no object named \"Ghost\""},
        BadData{"missing component", Scene(R"({"buddy": "B"})") + "", "no object named \"B\""},
        BadData{"missing sprite", Scene(R"({"pictures": ["box", "ghost"]})"), "fields.pictures[1]: no sprite named"},
        BadData{"missing template", R"({"objects": [{"template": "ghost"}]})",
                "objects[0].template: no template named \"ghost\""},
        BadData{"unknown layer", Scene(R"({"mask": ["Enemy", "Sky"]})"), "fields.mask[1]: no layer named \"Sky\""},
        BadData{"unknown operation", Scene(R"({"onClick": [{"target": "A", "component": "Probe", "operation": "Nope"}]})"),
                "fields.onClick[0].operation: unknown operation \"Nope\" of Probe"},
        BadData{"wrong argument count",
                Scene(R"({"onClick": [{"target": "A", "component": "Probe", "operation": "Add", "args": [1]}]})"),
                "Add takes 2 argument(s), given 1"},
        BadData{"a call without its component", Scene(R"({"onClick": [{"target": "A", "operation": "Add"}]})"),
                "fields.onClick[0].component: expected a text"},
        BadData{"a call's arguments not a list",
                Scene(R"({"onClick": [{"target": "A", "component": "Probe", "operation": "Add", "args": 1}]})"),
                "fields.onClick[0].args: expected an array of arguments, found an integer"},
        BadData{"a pair of three", Scene(R"({"offset": [1, 2, 3]})"), "fields.offset: expected a pair of reals, found an array"},
        BadData{"a vector with a text", Scene(R"({"point": [1, "y"]})"), "fields.point: expected a vector of 2 or 3 reals, found a text"},
        BadData{"a colour too short", Scene(R"({"tint": [1, 1]})"), "fields.tint: expected a colour of 3 or 4 reals, found an array"},
        BadData{"a pair in a list", Scene(R"({"holders": [[0, 0], [1]]})"), "fields.holders[1]: expected a pair of reals, found an array"},
        BadData{"a missing object deep in the tree",
                R"({"objects": [{"name": "R", "children": [{}, {"components": [{"type": "Probe", "fields": {"target": "Ghost"}}]}]}]})",
                "content/scenes/s.json: objects[0].children[1].components[0].fields.target: no object named \"Ghost\""},
        BadData{"a call to a missing object",
                Scene(R"({"onClick": [{"target": "A", "component": "Probe", "operation": "Tick"}, {"target": "Ghost", "component": "Probe", "operation": "Tick"}]})"),
                "objects[0].components[0].fields.onClick[1].target: no object named \"Ghost\""},
        BadData{"override of a missing child", R"({"objects": [{"template": "probe", "overrides": {"Foot": {}}}]})",
                "objects[0].overrides.Foot: no child \"Foot\""},
        BadData{"missing tuning value", Scene(R"({"speed": {"tuning": "fighters/none"}})"), "fields.speed: content/tuning/fighters.json"},
        BadData{"unknown object key", R"({"objects": [{"nmae": "A"}]})", "objects[0].nmae: unknown key"},
        // Hostile content: each is refused with the file named, never a crash.
        BadData{"nesting past the bound", R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                "line 1: nested deeper than 64 levels"},
        BadData{"a number beyond a double", Scene(R"({"health": [1e400]})"), "invalid JSON: number overflow"},
        BadData{"a real beyond a float", Scene(R"({"health": [1e39]})"), "fields.health[0]: a number beyond"},
        BadData{"an integer beyond any content", Scene(R"({"count": -99999999999})"), "fields.count: a number beyond"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, so "a call's
        // arguments not a list" becomes "a_call_s_arguments_not_a_list". Names must stay unique
        // after this, so two descriptions may not differ in punctuation alone.
        std::string n = info.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The reference "fighters/player/speed" splits into the file tuning/fighters.json and the path
// /player/speed inside it. The text found there does not fit health, an array of reals, so the
// problem leads with the tuning file and gives the scene that uses the value in brackets.
TEST(SceneData, ABadTuningValueNamesTheTuningFile) {
    TestContent content;
    content.Write("tuning/fighters.json", R"({"player": {"speed": "fast"}})");
    content.Write("scenes/s.json", Scene(R"({"health": {"tuning": "fighters/player/speed"}})"));
    ComponentRegistry registry;
    RegisterProbe(registry);
    auto problems = ValidateContent(registry, content.Root());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("content/tuning/fighters.json: /player/speed (the value of content/scenes/s.json: ", 0), 0u)
        << problems[0];
}

// A problem inside a template names the template's file and the path inside it, however
// the template was placed; a reference resolved after the build keeps the path it was read at.
TEST(SceneData, ProblemsInsideTemplatesNameTheTemplateFileAndPath) {
    TestContent content;
    // One template with two faults found at different times: count fails while the field is read,
    // target only when names are resolved after the build. A template holding a single object has
    // paths that start with "root".
    content.Write("templates/hand.json", R"({"name": "H", "children": [{"name": "F", "components": [
        {"type": "Probe", "fields": {"count": 1.5, "target": "Ghost"}}]}]})");
    // A template with an "objects" list has paths that start with "objects", like a scene. Its
    // second entry has two faults, and both must be reported.
    content.Write("templates/pair.json", R"({"objects": [{"name": "A"}, {"nmae": "B", "position": [1, "x"]}]})");
    // The wrong tag is written in the scene's override, so the scene is blamed for it and not the
    // template it changes.
    content.Write("scenes/s.json", R"({"objects": [{"template": "pair"},
        {"name": "Holder", "children": [{"template": "hand", "overrides": {"F": {"tag": 3}}}]}]})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    auto problems = ValidateContent(registry, content.Root());
    // Sorting makes the comparison independent of the order of reporting, so the expected list has
    // to be kept in sorted order.
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "content/scenes/s.json: objects[1].children[0].overrides.F.tag: expected a text, found an integer",
                            "content/templates/hand.json: root.children[0].components[0].fields.count: expected an integer, found a real",
                            "content/templates/hand.json: root.children[0].components[0].fields.target: no object named \"Ghost\"",
                            "content/templates/pair.json: objects[1].nmae: unknown key",
                            "content/templates/pair.json: objects[1].position: expected a vector of 2 or 3 reals, found a text",
                        }));
}

// Puts many unusable files into one folder and validates it in a single pass, so one bad file may
// not hide the next. Two of the scene files are then tried again through a running game.
TEST(SceneData, FilesThatAreNoContentAreRefusedAtLoadAndByTheCheck) {
    TestContent content;
    ComponentRegistry registry;
    RegisterProbe(registry);
    // A named pipe would block a reader for ever; a file past 16 MB is no content.
    content.Write("scenes/ok.json", R"({"objects": []})");
    ASSERT_EQ(mkfifo((content.Root() + "/scenes/pipe.json").c_str(), 0600), 0);
    // 17 shifted left by 20 is 17825792 bytes, the size quoted in the expected messages.
    content.Write("scenes/huge.json", std::string(17u << 20, ' '));
    content.Write("templates/t.json", "{}");
    // A link to itself can never be resolved to a file.
    std::filesystem::create_symlink("loop.json", content.Root() + "/templates/loop.json");
    // This link leads back to the folder above, so a walk that followed it would pass through
    // templates/up/templates/up without end.
    std::filesystem::create_directory_symlink("..", content.Root() + "/templates/up");
    // Builds the names L0 to L39, which is 40 where 32 are allowed.
    content.Write("settings.json", [] {
        std::string layers;
        for (int i = 0; i < 40; ++i) layers += (i ? ", \"L" : "\"L") + std::to_string(i) + "\"";
        return "{\"layers\": [" + layers + "]}";
    }());
    // At tempo 20 with one step per beat, a step lasts 60 / 20 = 3 seconds, so 100 notes last 300
    // seconds. The 200 filler characters are all replaced by the note text and never reach the
    // file.
    content.Write("sounds.json", R"({"sounds": {"long": {"tempo": 20, "stepsPerBeat": 1, "voices": [{"wave": "sine", "notes": ")" +
                                 std::string(200, 'x').replace(0, 200, [] {
                                     std::string n;
                                     for (int i = 0; i < 100; ++i) n += "C4 ";
                                     return n;
                                 }()) + R"("}]},
        "crowd": {"duration": 0.1, "layers": [)" + [] {
            // The second sound is short but has 1000 layers, so it breaks the limit on voices and
            // not the one on length.
            std::string layers;
            for (int i = 0; i < 1000; ++i) layers += std::string(i ? ", " : "") + "{\"freq\": 440}";
            return layers;
        }() + "]}}}");
    auto problems = ValidateContent(registry, std::vector<std::string>{content.Root()}, PlatformContentChecks());
    // Looks for a piece of text in any problem, so neither the order nor the number of reports
    // matters here.
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(has("content/scenes/huge.json: is 17825792 bytes")) << all;
    EXPECT_TRUE(has("templates/loop.json: cannot be listed")) << all;
    EXPECT_TRUE(has("content/settings.json: layers: 40 names, more than the 32")) << all;
    EXPECT_TRUE(has("lasts 300 s, more than 120 s")) << all;
    EXPECT_TRUE(has("layers: 1000 voices, more than 64")) << all;
    // The same folder is now opened by a game: loading the huge scene must give the refusal that
    // validation gave.
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    auto atRunTime = game.engine->LoadSceneNow("huge");
    ASSERT_FALSE(atRunTime.empty());
    EXPECT_NE(atRunTime[0].find("content/scenes/huge.json: is 17825792 bytes"), std::string::npos) << atRunTime[0];
    std::string error;
    // Opening a pipe that has no writer blocks an ordinary reader, so it is part of the check that
    // this call returns at all.
    EXPECT_FALSE(game.content.ReadFile("scenes/pipe.json", error));
    EXPECT_EQ(error, "content/scenes/pipe.json: is not a regular file");
}

// Places one template twice in a scene and checks what each copy keeps, what it replaces and which
// objects its references find.
TEST(SceneData, TemplatesWithOverridesAndSharedTuningLoad) {
    TestContent content;
    content.Write("tuning/fighters.json", R"({"player": {"speed": [1, 1.5, 2]}})");
    // The template's target names its own child. Both copies will have a child called Hand, so the
    // name alone is ambiguous in the finished scene.
    content.Write("templates/fighter.json", R"({"name": "Fighter", "components": [{"type": "Probe",
        "fields": {"target": "Hand", "count": 1}}], "children": [{"name": "Hand", "components": [{"type": "Probe"}]}]})");
    // "fields" changes components of the placed object by type, and "overrides" reaches its
    // children by name. The Player's buddy names an object that comes later in the list, so
    // references cannot be resolved until the whole scene is built.
    content.Write("scenes/s.json", R"({"objects": [
        {"template": "fighter", "name": "Player", "position": [-4, 1],
         "fields": {"Probe": {"health": {"tuning": "fighters/player/speed"}, "buddy": "Enemy"}},
         "overrides": {"Hand": {"active": false, "fields": {"Probe": {"label": "left"}}}}},
        {"template": "fighter", "name": "Enemy"}]})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    EXPECT_TRUE(ValidateContent(registry, content.Root()).empty());
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    ASSERT_TRUE(game.engine->LoadSceneNow("s").empty());
    Object* player = game.engine->FindAny("Player");
    Object* enemy = game.engine->FindAny("Enemy");
    // Both pointers are used without further checks below, so the test has to stop here if either
    // is null.
    ASSERT_TRUE(player && enemy);
    auto& p = player->RequireComponent<Probe>();
    EXPECT_EQ(p.health.Items(), (std::vector<float>{1, 1.5f, 2}));
    // The scene changes health and buddy only, so count keeps the template's 1.
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.buddy.Get(), &enemy->RequireComponent<Probe>());
    EXPECT_EQ(p.target.Get(), &player->Child(0));  // its own hand, not the enemy's
    EXPECT_FALSE(player->Child(0).ActiveSelf());
    EXPECT_EQ(player->Child(0).RequireComponent<Probe>().label, "left");
    EXPECT_EQ(enemy->RequireComponent<Probe>().target.Get(), &enemy->Child(0));
    // A position of two numbers gets z 0.
    EXPECT_EQ(player->Position(), glm::vec3(-4, 1, 0));
}

// Many references in one scene: each finds the first object of its name in scene order,
// hidden ones included, and a field read again drops the reference it held before.
TEST(SceneData, ManyReferencesFindTheFirstOfTheirNameAndRereadFieldsDropTheOldOne) {
    TestContent content;
    // Every kind of reference is read again: an object, a component and a list of calls.
    content.Write("templates/probe.json", R"({"name": "P", "components": [{"type": "Probe", "fields": {"target": "Ghost",
        "buddy": "Ghost", "onClick": [{"target": "Ghost", "component": "Probe", "operation": "Tick"}]}}]})");
    // Twin occurs twice, first as a child of the inactive Box and then as a visible root. The
    // hidden one comes first in scene order and has to win.
    std::string objects = R"({"name": "Box", "active": false, "children": [{"name": "Twin"}]}, {"name": "Twin"})";
    // Eight copies make sure that each gets its own references. The name "." stands for the object
    // that holds the field.
    for (int i = 0; i < 8; ++i)
        objects += R"(, {"template": "probe", "name": "P)" + std::to_string(i) + R"(", "fields": {"Probe": {"target": "Twin",
            "buddy": ".", "onClick": [{"target": ".", "component": "Probe", "operation": "Tick"}]}}})";
    content.Write("scenes/s.json", R"({"objects": [)" + objects + "]}");
    ComponentRegistry registry;
    RegisterProbe(registry);
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    auto problems = game.engine->LoadSceneNow("s");
    // GoogleTest evaluates the streamed part only on failure, so problems[0] is not read while the
    // list is empty.
    EXPECT_TRUE(problems.empty()) << problems[0];
    // The path singles out the Twin inside Box, and FindAny reaches it although its parent is
    // inactive.
    const Object* first = game.engine->FindAny("Box/Twin");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 8; ++i) {
        const Object* p = game.engine->FindAny("P" + std::to_string(i));
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->GetComponent<Probe>()->target.Get(), first) << i;
        EXPECT_EQ(p->GetComponent<Probe>()->buddy.Get(), p->GetComponent<Probe>()) << i;
        // A list that is read again replaces the earlier one. If it were appended to, the length
        // would be 2.
        ASSERT_EQ(p->GetComponent<Probe>()->onClick.Length(), 1) << i;
        EXPECT_EQ(p->GetComponent<Probe>()->onClick[0].target.Get(), p) << i;
    }
}

// The unknown component is left out, while the object and the Probe listed after it are still
// built. The mistake comes back from LoadSceneNow as one problem and is also counted as one fault
// by the engine.
TEST(SceneData, ASceneWithProblemsStillLoadsWhatItCanAndReportsFaults) {
    TestContent content;
    content.Write("scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "Probe"}]}]})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    auto problems = game.engine->LoadSceneNow("s");
    EXPECT_EQ(problems.size(), 1u);
    ASSERT_NE(game.engine->FindAny("A"), nullptr);
    EXPECT_NE(game.engine->FindAny("A")->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(game.engine->FaultCount(), 1u);
}

}  // namespace

// Folders are searched in the order given, and the first one holding a file of that name supplies
// it. Both folders have a template called probe with different object names, so the name found
// after loading tells which file was used.
TEST(SceneData, ASecondContentFolderAddsFilesAndTheGamesFolderWins) {
    TestContent game, fixtures;
    game.Write("templates/probe.json", R"({"name": "FromGame", "components": [{"type": "Probe"}]})");
    fixtures.Write("templates/probe.json", R"({"name": "FromFixtures"})");
    fixtures.Write("scenes/fixture.json", R"({"objects": [{"template": "probe"}]})");
    fixtures.Write("scenes/broken.json", Scene(R"({"nope": 1})"));
    ComponentRegistry registry;
    RegisterProbe(registry);
    // The fixture scene is found, uses the game's template, and its problem names its own folder.
    auto problems = ValidateContent(registry, std::vector<std::string>{game.Root(), fixtures.Root()});
    ASSERT_EQ(problems.size(), 1u);
    // A problem in the second folder is given with that folder's own root path, where the first
    // folder's files are reported under "content".
    EXPECT_EQ(problems[0].rfind(fixtures.Root() + "/scenes/broken.json: ", 0), 0u) << problems[0];
    // The game's folder alone has no problem, so the one above comes from the fixtures.
    EXPECT_TRUE(ValidateContent(registry, game.Root()).empty());
    Headless h(registry, std::vector<std::string>{game.Root(), fixtures.Root()}, std::make_unique<MemoryPrefs>(), 1);
    // Scene and template names from both folders are merged, and probe is listed once although
    // each folder has it.
    EXPECT_EQ(h.content.SceneNames(), (std::vector<std::string>{"broken", "fixture"}));
    EXPECT_EQ(h.content.TemplateNames(), std::vector<std::string>{"probe"});
    ASSERT_TRUE(h.engine->LoadSceneNow("fixture").empty());
    EXPECT_NE(h.engine->FindAny("FromGame"), nullptr);
    EXPECT_EQ(h.engine->FindAny("FromFixtures"), nullptr);
}

// A template with an "objects" list stands for several roots. This one also places another
// template inside itself, so overrides have to reach through two levels.
TEST(SceneData, AGroupTemplatePlacesSeveralRootsInOrderWithOverridesByRootPath) {
    TestContent content;
    content.Write("templates/fighter.json", R"({"name": "Fighter", "components": [{"type": "Probe", "fields": {"count": 1}}],
        "children": [{"name": "Hand", "components": [{"type": "Probe"}]}]})");
    // Hero is the name given here in place of Fighter, and the scene's overrides have to use this
    // final name.
    content.Write("templates/shared.json", R"({"comment": "two roots", "objects": [
        {"template": "fighter", "name": "Hero"},
        {"name": "Hud", "children": [{"name": "Banner", "components": [{"type": "Probe", "fields": {"target": "Hero"}}]}]}]})");
    // Each override key is a path that starts at one of the group's roots: "Hero" changes the root
    // itself, "Hero/Hand" its child.
    content.Write("scenes/s.json", R"({"objects": [
        {"name": "First"},
        {"template": "shared", "overrides": {"Hero": {"fields": {"Probe": {"count": 7}}},
                                             "Hero/Hand": {"active": false},
                                             "Hud/Banner": {"fields": {"Probe": {"label": "arena 3"}}}}},
        {"name": "Last"}]})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    EXPECT_TRUE(ValidateContent(registry, content.Root()).empty());
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    ASSERT_TRUE(game.engine->LoadSceneNow("s").empty());
    std::vector<std::string> roots;
    // The group's roots take the place of its entry in the scene, in their own order, so they
    // stand between First and Last.
    for (auto& r : game.engine->Roots()) roots.push_back(r->Name());
    EXPECT_EQ(roots, (std::vector<std::string>{"First", "Hero", "Hud", "Last"}));
    Object* hero = game.engine->FindAny("Hero");
    Object* banner = game.engine->FindAny("Hud/Banner");
    ASSERT_TRUE(hero && banner);
    // The count is 1 in fighter, is left alone by shared and is set to 7 by the scene, so the
    // outermost value wins.
    EXPECT_EQ(hero->RequireComponent<Probe>().count, 7);
    EXPECT_FALSE(hero->Child(0).ActiveSelf());
    EXPECT_EQ(banner->RequireComponent<Probe>().label, "arena 3");
    // A reference across the group's roots finds the other root.
    EXPECT_EQ(banner->RequireComponent<Probe>().target.Get(), hero);
}

// Three misuses in one scene: a position on a group, which has no single object to move, an
// override for a root it lacks, and a group placed as a child. All three must be reported in one
// pass, the first two even though they are on the same entry.
TEST(SceneData, GroupTemplatesReportMisuse) {
    TestContent content;
    content.Write("templates/shared.json", R"({"objects": [{"name": "A"}]})");
    content.Write("scenes/s.json", R"({"objects": [
        {"template": "shared", "position": [1, 2], "overrides": {"B": {}}},
        {"name": "Holder", "children": [{"template": "shared"}]}]})");
    ComponentRegistry registry;
    RegisterProbe(registry);
    auto problems = ValidateContent(registry, content.Root());
    auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("objects[0].position: a group of objects takes only \"overrides\"")) << problems.size();
    EXPECT_TRUE(has("objects[0].overrides.B: no object \"B\" in the group \"shared\""));
    EXPECT_TRUE(has("objects[1].children[0].template: the template \"shared\" is a group of objects"));
    Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
    // At run time Create refuses a group template by throwing a Fault; it does not hand back one
    // of the roots.
    EXPECT_THROW(game.engine->Create(TemplateRef{"shared"}, {}, {}), Fault);
}
