#include "platform/runner/Headless.h"

#include <future>
#include <system_error>

namespace platform {

Headless::Headless(ComponentRegistry& registry, const std::string& contentRoot, std::unique_ptr<Prefs> p, uint32_t seed)
    : Headless(registry, std::vector<std::string>{contentRoot}, std::move(p), seed) {}

std::future<SoundBank::Recipes> Headless::ReadSoundsAhead(std::vector<std::string> contentRoots) {
    auto read = [roots = std::move(contentRoots)] {
        const Content files(roots);  // names files as the game's own content does
        return SoundBank::ReadRecipes(files);
    };
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, read);  // no worker to be had: read when taken
    }
}

Headless::Headless(ComponentRegistry& registry, std::vector<std::string> contentRoots, std::unique_ptr<Prefs> p,
                   uint32_t seed, Ahead ahead)
    : content(std::move(contentRoots)), prefs(std::move(p)) {
    // The sound system takes the recipes, and reports their problems, in its place below.
    std::future<SoundBank::Recipes> sounds = std::move(ahead.sounds);
    if (!sounds.valid()) sounds = ReadSoundsAhead(content.Roots());
    // The files the script wants first, then the small files a fight asks for as it builds
    // and plays (tuning tables, ground tiles, animators, clips).
    std::vector<std::string> files = std::move(ahead.files);
    for (const char* folder : {"tuning", "tiles", "animators", "clips"}) files.push_back(folder);
    content.ReadFilesAhead(std::move(files));
    engine = std::make_unique<Engine>(registry, content, *prefs, seed);
    // Scenes every fight returns to, and the templates, are read on workers beside the rest of the start-up.
    content.ReadTemplatesAhead();
    engine->ReadScenesAhead(content.ReadAheadScenes());
    system = std::make_unique<FixedSystem>(*engine);
    engine->Provide<SystemServices>(system.get());
    engine->Provide<Input>(&input);
    engine->AddSystem(&input);
    input.Attach(*engine);
    // [install systems]
    // The sprite files are checked on workers while the rest starts; the names are asked
    // for at the first scene load.
    sprites = std::make_unique<SpriteCatalog>(content, SpriteCatalog::kInBackground);
    content.SetSpriteNames([catalogue = sprites.get()] { return catalogue->NameSet(); });
    renderer = std::make_unique<Renderer>(*engine, *sprites);  // provides itself and joins the systems
    ui = std::make_unique<UiSystem>(*engine, &input, renderer.get());  // likewise
    physics = std::make_unique<PhysicsWorld>(*engine);  // provides itself and joins the systems
    animations = std::make_unique<AnimationLibrary>(content);
    engine->Provide<AnimationLibrary>(animations.get());
    audio = std::make_unique<AudioSystem>(*engine, std::move(sounds));
    content.SetSoundNames(audio->Bank().ListedNames());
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
