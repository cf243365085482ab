#pragma once
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/LocalAds.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Notices.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// Everything a headless run needs: content, an in-memory (or given) profile, a fixed
// device, scripted input and the engine, wired together.
struct Headless {
    Headless(ComponentRegistry& registry, const std::string& contentRoot, std::unique_ptr<Prefs> prefs, uint32_t seed);
    // Several content folders read as one, the game's first. The content files a script
    // asks for first ("scenes/arena3.json") are read on a worker before the rest.
    Headless(ComponentRegistry& registry, std::vector<std::string> contentRoots, std::unique_ptr<Prefs> prefs,
             uint32_t seed, std::vector<std::string> filesFirst = {});
    ~Headless();

    Content content;
    std::unique_ptr<Prefs> prefs;
    Input input;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<FixedSystem> system;
    // Platform systems, in frame order; each is created after the engine and the
    // scene is cleared before any of them goes.
    // [systems]
    std::unique_ptr<SpriteCatalog> sprites;
    std::unique_ptr<Renderer> renderer;  // draws only when a screenshot is asked for
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<AnimationLibrary> animations;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<LocalGameServices> services;
    std::unique_ptr<LocalAds> ads;
    std::unique_ptr<Notices> notices;  // the saved profile's messages, and its retries
};

}  // namespace platform
