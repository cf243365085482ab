/*
 * Records which engine hooks reach a component and in what order, and offers fields and operations
 * that can be used by name. Describe binds both to strings, the hooks and Tick write through Note
 * to one static journal, and other operations leave their trace in field values. Nothing is
 * recorded until journal points at a list.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Schema.h"

// A component that writes every hook it receives into a shared journal, with a field of
// every kind that scene data can set.
class Probe : public platform::Component {
public:
    // Shared by all probes, so entries from different objects keep their true order. The list is
    // not owned: it must outlive the probes or the pointer must be reset, since removal and
    // quitting write to it too.
    static inline std::vector<std::string>* journal = nullptr;

    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    glm::vec2 offset{0};
    glm::vec3 point{0};
    platform::Color tint;
    platform::Sprite picture;
    platform::TemplateRef templ;
    platform::LayerMask mask;
    platform::ObjectRef target;
    platform::Ref<Probe> buddy;
    platform::Array<float> health;
    platform::Array<int> ids;
    platform::Array<glm::vec2> holders;
    platform::Array<platform::Sprite> pictures;
    platform::Array<platform::ObjectRef> visuals;
    platform::Array<platform::Call> onClick;

    static void Describe(platform::Schema<Probe>& s) {
        s.Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("point", &Probe::point)
            .Field("tint", &Probe::tint)
            .Field("picture", &Probe::picture)
            .Field("templ", &Probe::templ)
            .Field("mask", &Probe::mask)
            .Field("target", &Probe::target)
            .Field("buddy", &Probe::buddy)
            .Field("health", &Probe::health)
            .Field("ids", &Probe::ids)
            .Field("holders", &Probe::holders)
            .Field("pictures", &Probe::pictures)
            .Field("visuals", &Probe::visuals)
            .Field("onClick", &Probe::onClick);
        s.Operation("Tick", &Probe::Tick)
            .Operation("Add", &Probe::Add)
            .Operation("Rename", &Probe::Rename)
            .Operation("Fail", &Probe::Fail)
            .Operation("Click", &Probe::Click);
    }

    // A probe waking on an object named Door adds "Door.wake".
    void Note(const std::string& what) {
        if (journal) journal->push_back(GetObject().Name() + "." + what);
    }
    void OnWake() override { Note("wake"); }
    void OnStart() override { Note("start"); }
    void OnRemoved() override { Note("removed"); }
    void OnQuit() override { Note("quit"); }
    void Tick() {
        ++count;
        Note("tick");
    }
    void Add(int n, float f) {
        count += n;
        speed += f;
    }
    void Rename(std::string s) { label = s; }
    // count tells where the call stopped: 100 at the missing entry, 200 only if health has at
    // least eight entries.
    void Fail() {
        count = 100;
        (void)health[7];  // a missing entry ends the operation here
        count = 200;
    }
    void Click() {
        // Calls run in list order, and an empty list does nothing.
        for (auto& c : onClick) GetEngine().Invoke(c);
    }
};

inline void RegisterProbe(platform::ComponentRegistry& r) { r.Register<Probe>(); }
