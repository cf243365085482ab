#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Schema.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "support/TestContent.h"

// What the recorders heard, provided to the engine as a service so that no test state
// is global. `react` lets a test act inside a report handler.
struct PhysicsJournal {
    std::vector<std::string> lines;
    std::function<void(platform::Component& self, const std::string& kind, const platform::Contact& contact)> react;
};

// Writes every contact and trigger report into the journal as
// "Self kind Other" (or "Self kind Other@OtherBody" when the other collider sits below its body).
class Recorder : public platform::Component {
public:
    static void Describe(platform::Schema<Recorder>&) {}
    void OnContactBegin(const platform::Contact& c) override { Note("contact-begin", c); }
    void OnContactEnd(const platform::Contact& c) override { Note("contact-end", c); }
    void OnTriggerBegin(const platform::Contact& c) override { Note("trigger-begin", c); }
    void OnTriggerStay(const platform::Contact& c) override { Note("trigger-stay", c); }
    void OnTriggerEnd(const platform::Contact& c) override { Note("trigger-end", c); }

private:
    void Note(const std::string& kind, const platform::Contact& c) {
        auto* journal = GetEngine().Find<PhysicsJournal>();
        if (!journal) return;
        std::string line = GetObject().Name() + " " + kind + " " + c.other.Name();
        if (!(c.otherBody == c.other)) line += "@" + c.otherBody.Name();
        journal->lines.push_back(line);
        if (journal->react) journal->react(*this, kind, c);
    }
};

// A content folder with physics settings, a game with the physics world, and helpers
// to load scenes and step.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        platform::RegisterPhysicsComponents(registry);
        registry.Register<Recorder>();
        content.Write("settings.json", R"({"layers": ["Default", "Player", "Enemy", "Ground"], "gravity": [0, -10],
            "collisionMatrix": {"ignore": [["Player", "Player"]]}})");
    }

    platform::Headless& Game(uint32_t seed = 1) {
        if (!game) {
            game = std::make_unique<platform::Headless>(registry, content.Root(), std::make_unique<platform::MemoryPrefs>(), seed);
            game->engine->Provide<PhysicsJournal>(&journal);
        }
        return *game;
    }
    platform::Engine& E() { return *Game().engine; }
    platform::PhysicsWorld& World() { return E().Service<platform::PhysicsWorld>(); }

    void Scene(const std::string& name, const std::string& json) { content.Write("scenes/" + name + ".json", json); }
    void Load(const std::string& name) {
        auto problems = E().LoadSceneNow(name);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    platform::Object& O(const std::string& name) {
        platform::Object* o = E().FindAny(name);
        if (!o) throw platform::Fault("test object " + name + " is missing");
        return *o;
    }
    platform::Rigidbody2D& Body(const std::string& name) { return O(name).RequireComponent<platform::Rigidbody2D>(); }

    // Runs frames and returns what the recorders heard meanwhile.
    std::vector<std::string> Frames(int n = 1) {
        journal.lines.clear();
        for (int i = 0; i < n; ++i) E().Frame(platform::Engine::kFixedStep);
        return std::move(journal.lines);
    }
    // The event log lines that start with the prefix, since the last call.
    std::vector<std::string> LogLines(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& line : E().TakeEvents())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    TestContent content;
    platform::ComponentRegistry registry;
    PhysicsJournal journal;
    std::unique_ptr<platform::Headless> game;
};
