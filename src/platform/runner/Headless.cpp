#include "platform/runner/Headless.h"

#include <future>
#include <system_error>

namespace platform {

Headless::Headless(ComponentRegistry& registry, const std::string& contentRoot, std::unique_ptr<Prefs> p, uint32_t seed)
    : Headless(registry, std::vector<std::string>{contentRoot}, std::move(p), seed) {}

Headless::Headless(ComponentRegistry& registry, std::vector<std::string> contentRoots, std::unique_ptr<Prefs> p,
                   uint32_t seed)
    : content(std::move(contentRoots)), prefs(std::move(p)) {
    // The sound recipes are read and checked on a worker while the rest starts (reading
    // files is all it does); the sound system takes them, and reports their problems, in
    // its place below.
    std::future<SoundBank::Recipes> sounds;
    try {
        sounds = std::async(std::launch::async, [this] { return SoundBank::ReadRecipes(content); });
    } catch (const std::system_error&) {
        sounds = std::async(std::launch::deferred, [this] { return SoundBank::ReadRecipes(content); });
    }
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
