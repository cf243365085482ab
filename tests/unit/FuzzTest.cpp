// Our own fuzzers: mutated content through the content check and a load, and random
// runner scripts. A short run is part of every test run (under the sanitizers there);
// a long one is a matter of the counts below (README: "Fuzzing").
//   POCKET_FUZZ_CONTENT=N   content mutations (default 3)
//   POCKET_FUZZ_SCRIPTS=N   scripts (default 200)
//   POCKET_FUZZ_SEED=S      the first seed (default: a fresh one, printed)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "GameComponents.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Content.h"
#include "platform/engine/JsonScan.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/Validate.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/runner/ContentChecks.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "platform/runner/ServiceCommands.h"
#include "platform/ui/UiRunnerCommands.h"

namespace {

namespace fs = std::filesystem;
using platform::Json;

// An unset or empty variable gives the fallback. Text that is no number reads as 0, and with a
// count of 0 or less the test's loop runs no round.
long EnvCount(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Each test calls this for itself, so without the variable the two tests start from different
// seeds. Both print theirs, and that number put into POCKET_FUZZ_SEED replays the run. The value
// is cut to 32 bits.
uint32_t FirstSeed() {
    const char* v = std::getenv("POCKET_FUZZ_SEED");
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : std::random_device{}();
}

const std::string kGame = POCKET_CONTENT_DIR;
// The ".." is resolved on the text alone, without asking the disk: a content folder /repo/content
// gives /repo/tests/content.
const std::string kFixtures = (fs::path(POCKET_CONTENT_DIR) / ".." / "tests" / "content").lexically_normal().string();

// Files of every kind the game loads; each mutation takes one.
const char* const kTargets[] = {
    "scenes/arena1.json",   "scenes/arena3.json",       "scenes/intro.json",    "templates/player.json",
    "templates/enemy.json", "templates/cannon.json",    "sprites/fighters.json", "sprites/hud.json",
    "sounds.json",          "clips/Coins.json",         "tiles/sand.json",       "tuning/fighters.json",
    "settings.json",        "videos/ability-dash-1.json",
};

// Makes a key fit to be one token of a JSON pointer, where "/" parts the tokens and "~" starts an
// escape. Going character by character keeps the added "~" from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

// The reverse of Escape, needed where a key is used outside a pointer. Each pair is consumed in
// one pass from the left, so "~01" gives "~1"; replacing all "~0" first and "~1" after would
// wrongly end at "/". A lone "~" at the end stays as it is.
std::string Unescape(const std::string& token) {
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' && i + 1 < token.size()) {
            out += token[i + 1] == '1' ? '/' : '~';
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

// Every node of a document, by JSON pointer.
void Nodes(const Json& j, const std::string& at, std::vector<std::string>& out) {
    // The node goes in before its children, so the list has at least the root, whose pointer is
    // empty. {"a": [5]} gives "", "/a" and "/a/0".
    out.push_back(at);
    if (j.is_object())
        for (auto& [key, value] : j.items()) Nodes(value, at + "/" + Escape(key), out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) Nodes(j[i], at + "/" + std::to_string(i), out);
}

// Makes one random change to a JSON text. All choices come from one generator, so their order
// matters: a new Pick call ahead of the others changes what every old seed produces.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : random_(seed) {}

    // Picks a node anywhere in the document, then one of seven ways to damage it, and describes
    // the choice in `what` for the failure message. The input has to be valid JSON, as the parse
    // throws otherwise. The result may not be: the overflow and the flipped bytes are made on
    // text, after the last parse.
    std::string Mutate(const std::string& text, std::string& what) {
        Json doc = Json::parse(text);
        std::vector<std::string> nodes;
        Nodes(doc, "", nodes);
        const std::string at = nodes[Pick(nodes.size())];
        // A reference into doc, so assigning to it changes the document that is dumped at the end.
        Json& node = at.empty() ? doc : doc[Json::json_pointer(at)];
        switch (Pick(7)) {
            case 0: {  // a key or entry deleted
                what = "delete " + at;
                // The root has no parent to be erased from, so an empty object stands for its
                // deletion.
                if (at.empty()) return "{}";
                auto slash = at.rfind('/');
                // An entry is erased through its parent, whose pointer is everything before the
                // last slash. "/a/0" gives parent "/a" and entry "0"; "/a" has its slash at 0, so
                // the parent is the document itself. After the erase `node` refers to nothing and
                // must not be used.
                Json& parent = slash == 0 ? doc : doc[Json::json_pointer(at.substr(0, slash))];
                // json_pointer undoes the escapes by itself, but erase wants the plain key:
                // without this a key holding "/" would not be found and the document would stay
                // whole.
                std::string last = Unescape(at.substr(slash + 1));
                if (parent.is_object()) parent.erase(last);
                else if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(last)));
                break;
            }
            case 1: {  // a value of the wrong type
                static const Json kinds[] = {"text", true, Json::object(), Json::array(), nullptr, 7, -1, 0.5};
                // The picked node may be the root, and then the whole file becomes a bare value
                // such as 7 or null.
                node = kinds[Pick(std::size(kinds))];
                what = "type " + at;
                break;
            }
            case 2: {  // a number at the edges
                // All of these are finite doubles, so dump can write them as numbers; an infinity
                // would come out as null. 1e39 is past the range of a float and 3e9 past that of a
                // signed 32-bit integer, so a careless narrowing shows up here.
                static const double numbers[] = {1e39, -1e39, 3e9, -3e9, 1e308, 1e-320, -0.0, 1e7, 9007199254740993.0, 65536};
                node = numbers[Pick(std::size(numbers))];
                what = "number " + at;
                break;
            }
            case 3: {  // deep nesting
                // From 10 to 3009 levels. The brackets are added as text around the dumped node,
                // so the test never has to build or walk the deep value itself: a node 5 at depth
                // 10 becomes ten "[", 5 and ten "]".
                const size_t depth = 10 + Pick(3000);
                std::string wrapped = std::string(depth, '[') + node.dump() + std::string(depth, ']');
                what = "nest " + std::to_string(depth) + " " + at;
                return ReplaceNode(doc, at, wrapped);
            }
            case 4: {  // an array grown a thousand times
                // Three entries become 3000. They are gathered in a separate array because adding
                // to `node` while looping over it would invalidate the loop. A node that is no
                // array, or an empty one, is left alone, and that round runs the file with its
                // values unchanged.
                if (node.is_array() && !node.empty()) {
                    Json grown = Json::array();
                    for (int i = 0; i < 1000; ++i)
                        for (auto& e : node) grown.push_back(e);
                    node = std::move(grown);
                }
                what = "grow " + at;
                break;
            }
            case 5: {  // a number beyond any double, as text
                what = "overflow " + at;
                // Neither number fits a double, whose largest is about 1.8e308: the second is
                // about -1.2e329. A Json value could not hold them, so they are spliced in as raw
                // text.
                return ReplaceNode(doc, at, Pick(2) ? "1e400" : "-123456789012345678901234567890e300");
            }
            default: {  // bytes flipped
                std::string s = doc.dump(1);
                // One to six bytes, each overwritten with any value from 0 to 255. A place may be
                // hit twice or get the byte it already had, and the text may stop being valid
                // UTF-8.
                const size_t flips = 1 + Pick(6);
                for (size_t i = 0; i < flips; ++i) s[Pick(s.size())] = static_cast<char>(Pick(256));
                what = "flip " + std::to_string(flips);
                return s;
            }
        }
        // Reached by the deletion, the wrong type, the edge number and the grown array, which
        // change doc itself; what comes out is still well-formed JSON.
        return doc.dump(1);
    }

private:
    // An even choice from 0 to n - 1. n must be at least 1, since n - 1 would wrap round to the
    // largest size_t.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    // The document with the node at `at` written as raw text (which may not be JSON).
    static std::string ReplaceNode(Json doc, const std::string& at, const std::string& raw) {
        // The mark is searched for with its quotes, as dump writes it, so that the quotes go too
        // and the raw text stands as a bare value: {"a": 5} with "/a" and 1e400 ends as "a":
        // 1e400.
        const std::string mark = "\"@@fuzz-mark@@\"";
        if (at.empty()) return raw;
        // doc came in by value, so the caller's document keeps its node.
        doc[Json::json_pointer(at)] = "@@fuzz-mark@@";
        std::string s = doc.dump(1);
        auto pos = s.find(mark);
        return s.replace(pos, mark.size(), raw);
    }

    std::mt19937 random_;
};

// Read in binary, so the bytes arrive as they are on disk. A file that can't be opened gives an
// empty text, on which Mutate's parse throws: a target renamed in the content folder shows up that
// way.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Fuzz : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the real name over the
        // X's.
        char pattern[] = "/tmp/pocket-fuzz-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        RegisterGameComponents(registry_);
    }
    void TearDown() override {
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Every problem of a load or a check names the file it is about.
    void ExpectNamed(const std::vector<std::string>& problems, const std::string& context) {
        for (auto& p : problems)
            EXPECT_NE(p.find(".json"), std::string::npos) << context << ": a problem that names no file: " << p;
    }

    // A fresh folder for each test: the content test puts the mutated file there, the script test
    // its screenshots.
    fs::path dir_;
    platform::ComponentRegistry registry_;
};

// A mutation may be refused or accepted; both are fine. The test fails when a reported problem
// names no .json file, when the two JSON readers disagree, or when something throws or crashes on
// the way.
TEST_F(Fuzz, MutatedContentIsRefusedWithItsFileOrLoadsAndRuns) {
    const long count = EnvCount("POCKET_FUZZ_CONTENT", 3);
    const uint32_t seed = FirstSeed();
    std::cout << "content fuzz: " << count << " mutations from seed " << seed << "\n";
    std::map<std::string, int> refused, loaded;
    // Stops after the first round that fails, so the output ends with the one to look at.
    for (long n = 0; n < count && !HasFailure(); ++n) {
        // Everything random in a round hangs on its own seed, so one round can be rerun alone.
        // From seed 100 the third mutation has 102; POCKET_FUZZ_SEED=102 with
        // POCKET_FUZZ_CONTENT=1 repeats just that one.
        const uint32_t s = seed + static_cast<uint32_t>(n);
        std::mt19937 pick(s);
        const std::string target = kTargets[pick() % std::size(kTargets)];
        Mutator mutator(s);
        std::string what;
        const std::string mutated = mutator.Mutate(ReadText(fs::path(kGame) / target), what);
        const std::string context = "seed " + std::to_string(s) + " " + target + " " + what;
        SCOPED_TRACE(context);
        // The mutated file in a folder read first, so it stands in for the game's copy.
        fs::remove_all(dir_);
        fs::create_directories((dir_ / target).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before Content opens it.
        std::ofstream(dir_ / target, std::ios::binary) << mutated;
        const std::vector<std::string> roots{dir_.string(), kGame, kFixtures};

        platform::Content content(roots);
        std::vector<std::string> problems;
        // The quick check that opens the sprite catalogue takes exactly what the reader takes.
        std::string readError;
        // Both may say no. Only a difference between the two answers is a failure.
        EXPECT_EQ(platform::ScanJson(mutated, platform::Content::kMostDepth, platform::Content::kMostNumber, "", nullptr),
                  content.ReadFile(target, readError).has_value())
            << readError;
        for (auto& check : platform::PlatformContentChecks()) check(content, problems);
        // What the game itself does with the file: draw its pictures, make its sounds,
        // load the scene that uses it and play a little.
        if (target.rfind("sprites/", 0) == 0) {
            platform::SpriteCatalog catalog(content);
            // The results are dropped: these calls only have to return, whatever the mutation did
            // to the data behind them.
            for (auto& name : catalog.Names()) catalog.Require(name).Draw(0.1f);
        } else if (target == "sounds.json") {
            platform::SoundBank bank(content);
            for (auto& name : bank.Names()) bank.Buffer(name);
        }
        // A mutated scene is loaded itself, so "scenes/intro.json" gives "intro". The sand tiles
        // are tried in arena3, and the other files in arena1.
        std::string scene = "arena1";
        if (target.rfind("scenes/", 0) == 0) scene = fs::path(target).stem().string();
        if (target == "tiles/sand.json" || target == "scenes/arena3.json") scene = "arena3";
        {
            platform::Headless game(registry_, roots, std::make_unique<platform::MemoryPrefs>(), s);
            auto atLoad = game.engine->LoadSceneNow(scene);
            ExpectNamed(atLoad, context + " (load)");
            problems.insert(problems.end(), atLoad.begin(), atLoad.end());
            // The frames run even when the load reported problems, so whatever a refused scene
            // leaves behind has to survive them too.
            for (int f = 0; f < 25; ++f) game.engine->Frame(platform::Engine::kStepSeconds);
            game.engine->Clear();
        }
        // The load's problems are in this list by now and were checked above with "(load)" in
        // their context, so a nameless one from there is reported twice.
        ExpectNamed(problems, context);
        // The condition picks the map, and the index adds the target at 0 if it is new. One
        // problem, from the checks or the load, makes the round a refusal.
        ++(problems.empty() ? loaded : refused)[target];
    }
    int refusedTotal = 0, loadedTotal = 0;
    for (auto& [t, n] : refused) refusedTotal += n;
    for (auto& [t, n] : loaded) loadedTotal += n;
    std::cout << "content fuzz: " << refusedTotal << " refused with their file named, " << loadedTotal
              << " loaded and ran\n";
}

// Random scripts: every one ends with 0, 1 or 2; a script error is one message with
// its line; nothing crashes whatever the arguments.
TEST_F(Fuzz, RandomScriptsEndCleanly) {
    const long count = EnvCount("POCKET_FUZZ_SCRIPTS", 200);
    const uint32_t seed = FirstSeed();
    std::cout << "script fuzz: " << count << " scripts from seed " << seed << "\n";
    // "set" and "get" stand here twice, which gives each 2 chances in 34 instead of 1.
    static const char* const words[] = {
        "load", "frames", "seconds", "key", "axis", "call", "set", "get", "count", "exists", "scene", "timescale",
        "pref", "random", "clock", "locale", "syslang", "events", "expect", "expect-event", "stop-if", "quit",
        "restart", "stick", "press", "release", "tap", "type", "choose", "signin", "ad", "screenshot", "set", "get"};
    // Valid and senseless arguments are mixed on purpose and joined to commands blindly. The empty
    // one adds just a space, and the lone quote opens a string that may never close.
    static const char* const args[] = {
        "", "1", "0", "-1", "2.5", "nan", "inf", "-inf", "1e400", "1e39", "99999999999999999999", "0x10", "Escape",
        "Space", "F13", "Vertical", "down", "up", "tap", "next", "get", "set", "settext", "gettext", "has", "dump",
        "clear", "coin", "placeholder", "menu", "nowhere", "Player", "@camera", "UIHelper", "Win", "position",
        "(1, 2, 3)", "[1, 2]", "\"two words\"", "==", "!=", "~=", "true", "false", "ready", "result", "finished",
        "2026-12-22T22:21:35", "ru-RU", "uk", "Canvas/PanelWin", "active", "text", "health[0]", "health[99999999999]",
        "#", "\"", "x.png", "100000", "3000000000"};
    const std::string shots = (dir_ / "shots").string();
    fs::create_directories(shots);
    std::map<int, int> outcomes;
    // One generator serves the whole run, unlike the content test: script n depends on all the
    // draws before it, so a replay needs the first seed and a count that reaches n.
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    // One game serves all the scripts, with Restart before each.
    platform::Headless game(registry_, std::vector<std::string>{kGame, kFixtures},
                            std::make_unique<platform::MemoryPrefs>(), seed);
    for (long n = 0; n < count && !HasFailure(); ++n) {
        // A scene is loaded first, so the random commands have something to act on.
        std::string script = "load placeholder\n";
        const size_t lines = 1 + pick(6);
        for (size_t l = 0; l < lines; ++l) {
            std::string line = words[pick(std::size(words))];
            // Up to four arguments, or none, whatever the command expects.
            const size_t extra = pick(5);
            for (size_t a = 0; a < extra; ++a) line += std::string(" ") + args[pick(std::size(args))];
            if (line.rfind("frames", 0) == 0 || line.rfind("seconds", 0) == 0) line = line.substr(0, 40);
            script += line + "\n";
        }
        SCOPED_TRACE(script);
        game.engine->Restart();
        std::ostringstream out, err;
        // The runner is new for each script, so its input and its commands have to be set up again
        // each time, before RunText.
        platform::Runner runner(*game.engine, out, err);
        runner.SetFixedSystem(game.system.get());
        runner.SetInput(&game.input);
        platform::InstallServiceCommands(runner, *game.services, *game.ads);
        platform::InstallUiRunnerCommands(runner, *game.ui, *game.renderer, shots);
        const int status = runner.RunText(script);
        ++outcomes[status];
        ASSERT_TRUE(status == 0 || status == 1 || status == 2) << status;
        if (status == 2) {
            const std::string e = err.str();
            // The error is the last thing said, once, with its line.
            const size_t last = e.rfind("line ");
            ASSERT_NE(last, std::string::npos) << e;
            EXPECT_EQ(e.find('\n', last), e.size() - 1) << e;
        }
    }
    // Indexing adds a missing status as 0, so an outcome that never came up prints as 0.
    std::cout << "script fuzz: " << outcomes[0] << " ran, " << outcomes[1] << " failed an expect, " << outcomes[2]
              << " refused as script errors\n";
}

}  // namespace
