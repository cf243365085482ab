// Pocket Arena: the window game, the headless runner and the content check.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <system_error>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "GameComponents.h"
#include "platform/ads/LocalAds.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Memory.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Validate.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/prefs/SqlitePrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/WindowState.h"
#include "platform/runner/Headless.h"
#include "platform/runner/ContentChecks.h"
#include "platform/runner/Runner.h"
#include "platform/runner/ServiceCommands.h"
#include "platform/system/SdlLibraries.h"
#include "platform/system/SystemServices.h"
#include "platform/system/Threads.h"
#include "match/Translate.h"
#include "platform/ui/TextFitCheck.h"
#include "platform/ui/UiRunnerCommands.h"
#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"
#include "profile/ProfileKeys.h"
#include "platform/render/MessageBox.h"

namespace {

const platform::WindowState::Keys kWindowKeys{profile::kFullscreen, profile::kWindowWidth, profile::kWindowHeight};

std::string DefaultContent() {
    // Next to the executable's source tree when built; overridable for installs.
    if (const char* env = std::getenv("POCKET_ARENA_CONTENT")) return env;
    return POCKET_CONTENT_DIR;
}

std::unique_ptr<platform::Prefs> OpenProfile(const std::string& path, std::string* aside = nullptr) {
    auto opened = platform::SqlitePrefs::Open(path);
    if (!opened.message.empty()) std::cerr << opened.message << "\n";
    if (aside) *aside = opened.aside;
    return std::move(opened.store);
}

// A second copy of the game on a held profile says so where the player looks (a message
// box when there is a display) and stops.
int ProfileInUse(const platform::ProfileInUse& e, const std::string& content, const std::string& profile,
                 bool window) {
    std::cerr << "pocket-arena: " << e.what() << "\n";
    if (window) platform::ShowProfileInUse(content, profile, e.owner);
    return 1;
}

// Standard input that is already there, taken without waiting (a driver that writes one
// command at a time has written nothing yet, and then nothing is taken).
std::string TakeWaitingInput() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) != 1 || !(in.revents & POLLIN)) return {};
    std::string head(64 * 1024, '\0');
    const ssize_t n = read(STDIN_FILENO, head.data(), head.size());
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return head;
}

// Standard input with the bytes taken to look ahead put back in front.
class HeadThenRest : public std::streambuf {
public:
    HeadThenRest(std::string head, std::streambuf* rest) : head_(std::move(head)), rest_(rest) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

private:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const int_type c = rest_->sbumpc();  // a byte at a time, so a driver's next line is not waited for
        if (traits_type::eq_int_type(c, traits_type::eof())) return c;
        one_ = traits_type::to_char_type(c);
        setg(&one_, &one_, &one_ + 1);
        return c;
    }

    std::string head_;
    std::streambuf* rest_;
    char one_ = 0;
};

int RunScript(const std::string& script, const std::vector<std::string>& content, uint32_t seed, const std::string& profile,
              const std::string& screenshots) {
    platform::GrowHeapInLargeSteps();  // before the first worker starts
    // The first scene the script loads is read first, on a worker, while the rest starts;
    // it is looked for in what is there of the script.
    std::string head;
    if (script == "-") {
        head = TakeWaitingInput();
    } else if (std::ifstream peek{script, std::ios::binary}) {
        head.resize(64 * 1024);
        peek.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(peek.gcount()));
    }
    std::vector<std::string> filesFirst = platform::SceneFilesLoadedFirst(head, 1);
    // Only a scene's building looks at the component types, so they are described on a
    // worker while the game is set up beside them, and waited for before the script runs.
    platform::ComponentRegistry registry;
    std::future<void> described = platform::RunAside([&registry] { RegisterGameComponents(registry); });
    std::unique_ptr<platform::Prefs> prefs;
    std::string aside;
    if (profile.empty()) prefs = std::make_unique<platform::MemoryPrefs>();
    else prefs = OpenProfile(profile, &aside);
    platform::Headless game(registry, content, std::move(prefs), seed, std::move(filesFirst));
    described.get();
    game.input.UseProfile(*game.prefs, profile::kBindKeys, profile::kBindPad);
    game.input.UseTouchSetting(profile::kTouchControls);
    if (!aside.empty()) game.notices->ShowDamaged(profile, aside);
    platform::Runner runner(*game.engine, std::cout, std::cerr);
    runner.SetFixedSystem(game.system.get());
    runner.SetInput(&game.input);
    runner.SetQuietPrefs(profile.empty());
    platform::InstallServiceCommands(runner, *game.services, *game.ads);
    platform::InstallUiRunnerCommands(runner, *game.ui, *game.renderer, screenshots);
    std::ifstream in;
    if (script != "-") {
        in.open(script);
        if (!in) {
            std::cerr << "cannot read the script " << script << "\n";
            return 2;
        }
    }
    HeadThenRest stdinBuffer(std::move(head), std::cin.rdbuf());
    std::istream stdinStream(&stdinBuffer);
    stdinStream.tie(std::cin.tie());  // what was printed is out before the next line is waited for
    const int code = runner.Run(script == "-" ? stdinStream : in);
#if !defined(__SANITIZE_ADDRESS__)
    // A run on a profile in memory leaves nothing behind, so it ends without taking the
    // game apart object by object (that took as long as loading a scene); the system takes
    // the memory back at once. Builds with the leak checker still take it all apart.
    if (profile.empty()) {
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(code);
    }
#endif
    return code;
}

int Validate(const std::vector<std::string>& content) {
    platform::ComponentRegistry registry;
    RegisterGameComponents(registry);
    auto problems = platform::ValidateContent(registry, content, platform::PlatformContentChecks());
    // Texts that overflow their boxes, in each language a label can show.
    auto overflowing = platform::CheckTextFit(registry, content, [](const platform::Object& o) {
        auto* t = o.GetComponent<Translate>();
        return t ? t->translate.Items() : std::vector<std::string>{};
    });
    problems.insert(problems.end(), overflowing.begin(), overflowing.end());
    for (auto& p : problems) std::cerr << p << "\n";
    if (problems.empty()) std::cout << "content is valid\n";
    return problems.empty() ? 0 : 1;
}

// The game but its window, in the order it is built (and so taken apart in reverse).
struct Game {
    platform::ComponentRegistry registry;
    std::optional<platform::Content> data;
    std::string profilePath, aside;
    std::unique_ptr<platform::Prefs> prefs;
    std::optional<platform::Engine> engine;
    platform::Input input;
    std::optional<platform::RealSystem> system;
    std::optional<platform::PhysicsWorld> physics;
    std::optional<platform::LocalGameServices> services;
    std::optional<platform::LocalAds> ads;
    std::optional<platform::WindowState> windowState;
    std::optional<platform::AnimationLibrary> animations;
    std::optional<platform::AudioSystem> audio;
    std::optional<platform::SpriteCatalog> sprites;
    std::future<void> recipeProblems;
    std::optional<platform::Renderer> renderer;
    std::optional<platform::UiSystem> ui;
    std::optional<platform::Notices> notices;
};

// Builds the game and its first scene, and has the first frame's pictures and texts made
// on workers; nothing here touches the window, which opens meanwhile. Null when the
// first scene does not exist (said on standard error).
std::unique_ptr<Game> Build(const std::vector<std::string>& content, const std::string& scene, std::string profilePath,
                            std::unique_ptr<platform::Prefs> prefs, std::string aside, bool offline) {
    auto g = std::make_unique<Game>();
    // Described beside the rest of the building, until the first scene is built.
    std::future<void> described = platform::RunAside([&registry = g->registry] { RegisterGameComponents(registry); });
    auto& data = g->data.emplace(content);
    g->profilePath = std::move(profilePath);
    g->aside = std::move(aside);
    g->prefs = std::move(prefs);
    auto& engine = g->engine.emplace(g->registry, data, *g->prefs, static_cast<uint32_t>(std::random_device{}()));
    engine.SetLogEnabled(false);
    // The templates and the scenes every fight returns to are read on workers.
    data.ReadTemplatesAhead();
    engine.ReadScenesAhead(data.ReadAheadScenes());
    platform::Input& input = g->input;
    auto& system = g->system.emplace(engine);
    engine.Provide<platform::SystemServices>(&system);
    engine.AddSystem(&system);  // collects finished link helpers
    engine.Provide<platform::Input>(&input);
    engine.AddSystem(&input);
    input.Attach(engine);
    input.UseProfile(*g->prefs, profile::kBindKeys, profile::kBindPad);
    input.UseTouchSetting(profile::kTouchControls);
    g->physics.emplace(engine);  // provides itself and joins the systems
    // Achievements and best scores are kept beside the profile.
    std::string servicesFile = (std::filesystem::path(g->profilePath).parent_path() / "services.json").string();
    auto& services = g->services.emplace(engine, servicesFile, offline);
    engine.Provide<platform::GameServices>(&services);
    engine.AddSystem(&services);
    auto& ads = g->ads.emplace(engine);
    engine.Provide<platform::Ads>(&ads);
    engine.AddSystem(&ads);
    // Takes the window when it is open.
    auto& windowState = g->windowState.emplace(nullptr, *g->prefs, kWindowKeys);
    engine.AddSystem(&windowState);  // keeps the size and fullscreen state in the profile
    auto& animations = g->animations.emplace(data);
    engine.Provide<platform::AnimationLibrary>(&animations);
    auto& audio = g->audio.emplace(engine);
    data.SetSoundNames(audio.Bank().ListedNames());
    engine.Provide<platform::AudioSystem>(&audio);
    engine.AddSystem(&audio);
    auto& sprites = g->sprites.emplace(data);
    data.SetSpriteNames(sprites.NameSet());
    // Reading every recipe to tell of broken ones is left to a worker, so the first frame
    // waits only for the pictures it shows (the catalogue may be read from both at once).
    g->recipeProblems = std::async(std::launch::async, platform::AwayFromStarter([&sprites] {
        for (auto& p : sprites.Problems()) std::cerr << p << "\n";
    }));
    auto& renderer = g->renderer.emplace(engine, sprites);  // provides itself and joins the systems
    g->ui.emplace(engine, &input, &renderer);                // likewise, after the input
    auto& notices = g->notices.emplace(engine);
    engine.AddSystem(&notices);
    if (!g->aside.empty()) notices.ShowDamaged(g->profilePath, g->aside);
    std::string first = scene.empty() ? data.Settings().value("firstScene", std::string("placeholder")) : scene;
    described.get();
    engine.LoadSceneNow(first);
    if (engine.SceneName() != first) {
        std::cerr << "cannot start: the scene \"" << first << "\" does not exist\n";
        return nullptr;
    }
    // For the size the window will most likely have (another size only makes them again).
    const glm::ivec2 expected = platform::WindowState::SavedSize(*g->prefs, kWindowKeys, {1280, 720}, {0, 0});
    renderer.GetReadyAhead(expected, expected.y > 1440 ? 2.0f : 1.0f);
    return g;
}

int Play(const std::vector<std::string>& content, const std::string& scene, const std::string& profile, bool offline) {
    platform::KeepHeapCompact();  // before any worker thread allocates
    // A profile another copy of the game holds is told of before any window opens.
    std::string profilePath = profile.empty() ? platform::SqlitePrefs::DefaultPath() : profile;
    std::string aside;
    auto prefs = OpenProfile(profilePath, &aside);
    // The window's libraries load on one worker and the game is built on another while
    // the window opens here: each takes about as long as the other.
    std::thread libraries;
    try {
        libraries = std::thread(platform::AwayFromStarter(platform::LoadWindowLibraries));
    } catch (const std::system_error&) {
        // No thread to be had: SDL loads them itself.
    }
    struct Joined {
        std::thread& t;
        ~Joined() {
            if (t.joinable()) t.join();
        }
    } joined{libraries};
    auto building = std::async(std::launch::async, platform::AwayFromStarter([&, prefs = std::move(prefs)]() mutable {
        return Build(content, scene, profilePath, std::move(prefs), aside, offline);
    }));
    platform::SdlWindow window("Pocket Arena", 1280, 720);
    if (libraries.joinable()) libraries.join();
    platform::ReleaseWindowLibraries();  // a driver the window did not take goes again
    std::unique_ptr<Game> game = building.get();
    if (!game) return 1;
    platform::Engine& engine = *game->engine;
    game->windowState->SetWindow(window.Window());
    game->windowState->Restore();
    // The sound device opens once the first frame is shown, on a worker (no other SDL
    // start-up runs at the same time); the music starts once it is there.
    platform::AudioSystem& audio = *game->audio;
    window.AfterFirstFrame([&audio] {
        audio.OpenLater(std::async(std::launch::async, platform::AwayFromStarter([]() -> std::unique_ptr<platform::AudioBackend> {
            std::string problem;
            auto speakers = platform::SdlAudioBackend::Open(problem);
            if (!speakers) std::cerr << "playing without sound: " << problem << "\n";
            return speakers;
        })));
    });
    window.Run(engine, game->input);
    engine.Clear();  // before the systems the objects use go away
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pocket Arena: a side-view arena fighting game"};
    // The game's folder, then any added with further --content options (the tests' fixtures).
    std::vector<std::string> content;
    const char* contentHelp = "a content folder (repeat to add folders; the first is the game's)";
    std::string scene, profile;
    bool offline = false;
    app.add_option("--content", content, contentHelp)->check(CLI::ExistingDirectory)->allow_extra_args(false);
    app.add_option("--scene", scene, "start in this scene instead of the first one");
    app.add_option("--profile", profile, "the saved profile file");
    app.add_flag("--offline", offline, "play without signing in to game services");

    auto* run = app.add_subcommand("run", "run a test script headless");
    std::string script, screenshots;
    uint32_t seed = 1;
    run->add_option("script", script, "the script file, or - for standard input")->required();
    run->add_option("--seed", seed, "the random seed");
    run->add_option("--profile", profile, "a profile file (in memory when not given)");
    run->add_option("--screenshots", screenshots, "folder for screenshots");
    run->add_option("--content", content, contentHelp)->check(CLI::ExistingDirectory)->allow_extra_args(false);

    auto* validate = app.add_subcommand("validate", "check every scene and template");
    validate->add_option("--content", content, contentHelp)->check(CLI::ExistingDirectory)->allow_extra_args(false);

    CLI11_PARSE(app, argc, argv);
    if (content.empty()) content.push_back(DefaultContent());
    try {
        if (*run) return RunScript(script, content, seed, profile, screenshots);
        if (*validate) return Validate(content);
        return Play(content, scene, profile, offline);
    } catch (const platform::ProfileInUse& e) {
        const std::string held = profile.empty() ? platform::SqlitePrefs::DefaultPath() : profile;
        return ProfileInUse(e, content.front(), held, !*run && !*validate);
    } catch (const std::exception& e) {
        std::cerr << "pocket-arena: " << e.what() << "\n";
        return 1;
    }
}
