#include "platform/runner/Headless.h"

namespace platform {

Headless::Headless(ComponentRegistry& registry, const std::string& contentRoot, std::unique_ptr<Prefs> p, uint32_t seed)
    : content(contentRoot), prefs(std::move(p)) {
    engine = std::make_unique<Engine>(registry, content, *prefs, seed);
    system = std::make_unique<FixedSystem>(*engine);
    engine->Provide<SystemServices>(system.get());
    engine->Provide<Input>(&input);
    engine->AddSystem(&input);
    // [install systems]
    services = std::make_unique<LocalGameServices>(*engine, "", false);
    engine->Provide<GameServices>(services.get());
    engine->AddSystem(services.get());
    ads = std::make_unique<LocalAds>(*engine);
    ads->SetHeadless(true);
    engine->Provide<Ads>(ads.get());
    engine->AddSystem(ads.get());
}

Headless::~Headless() {
    engine->Clear();
    // [remove systems]
    engine.reset();
}

}  // namespace platform
