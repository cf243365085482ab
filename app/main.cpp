// Pocket Arena: the window game, the headless runner and the content check.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>

#include "GameComponents.h"
#include "platform/ads/LocalAds.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/engine/ComponentRegistry.h"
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
#include "platform/system/SystemServices.h"
#include "match/Translate.h"
#include "platform/ui/TextFitCheck.h"
#include "platform/ui/UiRunnerCommands.h"
#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"
#include "profile/ProfileKeys.h"
#include "platform/render/MessageBox.h"

namespace {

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

int RunScript(const std::string& script, const std::vector<std::string>& content, uint32_t seed, const std::string& profile,
              const std::string& screenshots) {
    // The sound recipes are read from the first moment, beside the rest of the start-up.
    auto sounds = platform::Headless::ReadSoundsAhead(content);
    platform::ComponentRegistry registry;
    RegisterGameComponents(registry);
    std::unique_ptr<platform::Prefs> prefs;
    std::string aside;
    if (profile.empty()) prefs = std::make_unique<platform::MemoryPrefs>();
    else prefs = OpenProfile(profile, &aside);
    platform::Headless game(registry, content, std::move(prefs), seed, std::move(sounds));
    game.input.UseProfile(*game.prefs, profile::kBindKeys, profile::kBindPad);
    game.input.UseTouchSetting(profile::kTouchControls);
    if (!aside.empty()) game.notices->ShowDamaged(profile, aside);
    platform::Runner runner(*game.engine, std::cout, std::cerr);
    runner.SetFixedSystem(game.system.get());
    runner.SetInput(&game.input);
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
    const int code = runner.Run(script == "-" ? std::cin : in);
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

int Play(const std::vector<std::string>& content, const std::string& scene, const std::string& profile, bool offline) {
    platform::ComponentRegistry registry;
    RegisterGameComponents(registry);
    platform::Content data(content);
    std::string profilePath = profile.empty() ? platform::SqlitePrefs::DefaultPath() : profile;
    std::string aside;
    auto prefs = OpenProfile(profilePath, &aside);
    platform::Engine engine(registry, data, *prefs, static_cast<uint32_t>(std::random_device{}()));
    engine.SetLogEnabled(false);
    // The templates and the scenes every fight returns to are read on workers beside the window's start-up.
    data.ReadTemplatesAhead();
    engine.ReadScenesAhead(data.ReadAheadScenes());
    platform::Input input;
    platform::RealSystem system(engine);
    engine.Provide<platform::SystemServices>(&system);
    engine.AddSystem(&system);  // collects finished link helpers
    engine.Provide<platform::Input>(&input);
    engine.AddSystem(&input);
    input.Attach(engine);
    input.UseProfile(*prefs, profile::kBindKeys, profile::kBindPad);
    input.UseTouchSetting(profile::kTouchControls);
    platform::PhysicsWorld physics(engine);  // provides itself and joins the systems
    // Achievements and best scores are kept beside the profile.
    std::string servicesFile = (std::filesystem::path(profilePath).parent_path() / "services.json").string();
    platform::LocalGameServices services(engine, servicesFile, offline);
    engine.Provide<platform::GameServices>(&services);
    engine.AddSystem(&services);
    platform::LocalAds ads(engine);
    engine.Provide<platform::Ads>(&ads);
    engine.AddSystem(&ads);
    platform::SdlWindow window("Pocket Arena", 1280, 720);
    platform::WindowState windowState(window.Window(), *prefs,
                                      {profile::kFullscreen, profile::kWindowWidth, profile::kWindowHeight});
    windowState.Restore();
    engine.AddSystem(&windowState);  // keeps the size and fullscreen state in the profile
    platform::AnimationLibrary animations(data);
    engine.Provide<platform::AnimationLibrary>(&animations);
    // The sound device opens beside the first frame (the video system is up, so no other
    // SDL start-up runs at the same time); the music starts once it is there.
    platform::AudioSystem audio(engine);
    audio.OpenLater(std::async(std::launch::async, []() -> std::unique_ptr<platform::AudioBackend> {
        std::string problem;
        auto speakers = platform::SdlAudioBackend::Open(problem);
        if (!speakers) std::cerr << "playing without sound: " << problem << "\n";
        return speakers;
    }));
    data.SetSoundNames(audio.Bank().ListedNames());
    engine.Provide<platform::AudioSystem>(&audio);
    engine.AddSystem(&audio);
    platform::SpriteCatalog sprites(data);
    data.SetSpriteNames(sprites.NameSet());
    // Reading every recipe to tell of broken ones is left to a worker, so the first frame
    // waits only for the pictures it shows (the catalogue may be read from both at once).
    auto recipeProblems = std::async(std::launch::async, [&sprites] {
        for (auto& p : sprites.Problems()) std::cerr << p << "\n";
    });
    platform::Renderer renderer(engine, sprites);      // provides itself and joins the systems
    platform::UiSystem ui(engine, &input, &renderer);  // likewise, after the input
    platform::Notices notices(engine);
    engine.AddSystem(&notices);
    if (!aside.empty()) notices.ShowDamaged(profilePath, aside);
    std::string first = scene.empty() ? data.Settings().value("firstScene", std::string("placeholder")) : scene;
    auto problems = engine.LoadSceneNow(first);
    if (engine.SceneName() != first) {
        std::cerr << "cannot start: the scene \"" << first << "\" does not exist\n";
        return 1;
    }
    window.Run(engine, input);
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
