#include "platform/runner/Headless.h"
#include "platform/system/Threads.h"

#include <chrono>
#include <future>

namespace platform {

Headless::Headless(ComponentRegistry& registry, const std::string& contentRoot, std::unique_ptr<Prefs> p, uint32_t seed)
    : Headless(registry, std::vector<std::string>{contentRoot}, std::move(p), seed) {}

namespace {

struct Sounds {
    std::future<std::set<std::string>> names;  // known long before the recipes are read
    std::future<SoundBank::Recipes> recipes;
};

// Starts reading the sounds file of these folders on a worker; reading files is all it
// does. Its names come first, from a quick check of the file.
Sounds ReadSoundsAhead(std::vector<std::string> contentRoots) {
    auto names = std::make_shared<std::promise<std::set<std::string>>>();
    Sounds sounds;
    sounds.names = names->get_future();
    auto read = [roots = std::move(contentRoots), names] {
        const Content files(roots);  // names files as the game's own content does
        try {
            names->set_value(SoundBank::ListNames(files));
        } catch (...) {
            names->set_exception(std::current_exception());
        }
        return SoundBank::ReadRecipes(files);
    };
    sounds.recipes = RunAside(std::move(read));
    return sounds;
}

}  // namespace

Headless::Headless(ComponentRegistry& registry, std::vector<std::string> contentRoots, std::unique_ptr<Prefs> p,
                   uint32_t seed, std::vector<std::string> filesFirst)
    : content(std::move(contentRoots)), prefs(std::move(p)) {
    // The files the script wants first, then the small files a fight asks for as it builds
    // and plays (tuning tables, ground tiles, animators, clips).
    std::vector<std::string> files = std::move(filesFirst);
    // A scene's own pictures are in the sprite file of its name, by the content's habit.
    std::vector<std::string> scenesFirst, spritesFirst;
    for (const std::string& f : files)
        if (f.rfind("scenes/", 0) == 0) {
            scenesFirst.push_back(f);
            spritesFirst.push_back("sprites/" + f.substr(7));
        }
    for (const char* folder : {"tuning", "tiles", "animators", "clips"}) files.push_back(folder);
    content.ReadFilesAhead(std::move(files));
    // The sound system takes the recipes, and reports their problems, in its place below.
    Sounds sounds = ReadSoundsAhead(content.Roots());
    engine = std::make_unique<Engine>(registry, content, *prefs, seed);
    // Scenes every fight returns to, and the templates, are read on workers beside the rest of the start-up.
    content.ReadTemplatesAhead(scenesFirst);
    engine->ReadScenesAhead(content.ReadAheadScenes());
    system = std::make_unique<FixedSystem>(*engine);
    engine->Provide<SystemServices>(system.get());
    engine->Provide<Input>(&input);
    engine->AddSystem(&input);
    input.Attach(*engine);
    // [install systems]
    // The sprite files are checked on workers while the rest starts; the names are asked
    // for at the first scene load.
    sprites = std::make_unique<SpriteCatalog>(content, SpriteCatalog::kInBackground, std::move(spritesFirst));
    content.SetSpriteNames([catalogue = sprites.get()] { return catalogue->NameSet(); },
                           [catalogue = sprites.get()](const std::string& name) { return catalogue->Knows(name); });
    renderer = std::make_unique<Renderer>(*engine, *sprites);  // provides itself and joins the systems
    ui = std::make_unique<UiSystem>(*engine, &input, renderer.get());  // likewise
    physics = std::make_unique<PhysicsWorld>(*engine);  // provides itself and joins the systems
    animations = std::make_unique<AnimationLibrary>(content);
    engine->Provide<AnimationLibrary>(animations.get());
    audio = std::make_unique<AudioSystem>(*engine, std::move(sounds.recipes));
    // Looked at here when the worker has not got to it yet: it takes well under a millisecond.
    content.SetSoundNames([this, names = std::make_shared<std::future<std::set<std::string>>>(std::move(sounds.names))] {
        if (names->valid() && names->wait_for(std::chrono::seconds(0)) == std::future_status::ready) return names->get();
        return SoundBank::ListNames(content);
    });
    engine->Provide<AudioSystem>(audio.get());
    engine->AddSystem(audio.get());
    services = std::make_unique<LocalGameServices>(*engine, "", false);
    engine->Provide<GameServices>(services.get());
    engine->AddSystem(services.get());
    ads = std::make_unique<LocalAds>(*engine);
    ads->SetHeadless(true);
    engine->Provide<Ads>(ads.get());
    engine->AddSystem(ads.get());
    notices = std::make_unique<Notices>(*engine);
    engine->AddSystem(notices.get());
}

Headless::~Headless() {
    engine->Clear();
    // [remove systems]
    notices.reset();
    ui.reset();
    renderer.reset();
    content.SpriteNames();  // taken from the catalogue before it goes
    sprites.reset();
    physics.reset();
    audio.reset();
    animations.reset();
    engine.reset();
}

}  // namespace platform
