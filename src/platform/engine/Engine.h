#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Content.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/System.h"
#include "platform/engine/Types.h"

namespace platform {

class Prefs;

// The engine instance: the current scene's objects, time, timed calls, random numbers,
// the event log and the platform services. Passed to everything that needs it; there
// is no global engine.
class Engine {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds of scaled time per physics step
    // The same step, exact, for counting time: a float 0.02 would drift over a fight.
    static constexpr double kStepSeconds = 0.02;

    Engine(ComponentRegistry& registry, Content& content, Prefs& prefs, uint32_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ComponentRegistry& Registry() { return registry_; }
    Content& GetContent() { return content_; }
    Prefs& GetPrefs() { return prefs_; }
    Random& Rand() { return random_; }

    // Platform services by type, provided by the application. Each type has its own slot
    // (rules look services up many times a step).
    template <class T>
    void Provide(T* service) {
        const size_t slot = ServiceSlot<T>();
        if (services_.size() <= slot) services_.resize(slot + 1, nullptr);
        services_[slot] = service;
    }
    template <class T>
    T* Find() const {
        const size_t slot = ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }
    template <class T>
    T& Service() const {
        if (T* s = Find<T>()) return *s;
        throw Fault("service " + DemangledTypeName(typeid(T)) + " is not available");
    }
    void AddSystem(System* system) { systems_.push_back(system); }
    const std::vector<System*>& Systems() const { return systems_; }

    // Scenes. LoadScene takes effect at the start of the next frame.
    void LoadScene(const std::string& name);
    void ReloadScene() { LoadScene(sceneName_); }
    // Loads at once: objects exist and have woken. Returns the problems met (the scene
    // is loaded as far as it could be).
    std::vector<std::string> LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return sceneName_; }
    // A scene's data as its last load read it; nullptr before its first load.
    std::shared_ptr<const Json> LoadedSceneData(const std::string& name) const {
        auto it = sceneData_.find(name);
        return it == sceneData_.end() ? nullptr : it->second.json;
    }
    const std::string& PendingScene() const { return pendingScene_; }

    // Objects.
    Object& CreateObject(const std::string& name, Object* parent = nullptr);
    Component& AddComponent(Object& object, const ComponentType& type);
    template <class C>
    C& AddComponent(Object& object) {
        const ComponentType* type = registry_.Find<C>();
        if (!type) throw Fault("component " + ComponentTypeName<C>() + " is not registered");
        return static_cast<C&>(AddComponent(object, *type));
    }
    // A copy of a template at a world position and rotation, woken at once.
    Object& Create(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation);
    // A named resource (a template looked up by name).
    Object& CreateResource(const std::string& name, const glm::vec3& position, const glm::quat& rotation);
    // Templates a service may create by name in any scene (a notice, an advert, a screen),
    // so that what prepares a scene's pictures prepares theirs too.
    void MayCreateAnywhere(const std::string& templ) { anywhere_.insert(templ); }
    const std::set<std::string>& CreatedAnywhere() const { return anywhere_; }
    // Removal at the end of the frame, or after a delay of scaled time.
    void Destroy(Object& object, double delay = 0);
    void Keep(Object& object);  // survives scene loads
    void SetParent(Object& object, Object* parent);

    // Finding. By name: shown objects only, first in scene order.
    ObjectRef FindByName(const std::string& name) const;
    // Changes whenever what FindByName or FindWithTag would find may have changed: while it
    // stands, a result taken earlier still holds.
    uint64_t FindEpoch() const { return findEpoch_ + lookupVersion_; }
    // Shown or hidden, by name or path from a root ("Canvas/PanelWin"); for tools.
    Object* FindAny(const std::string& nameOrPath) const;
    ObjectRef FindWithTag(const std::string& tag) const;
    std::vector<Object*> FindAllWithTag(const std::string& tag) const;
    int CountTag(const std::string& tag) const;
    // Changes whenever objects are made, removed, shown, hidden, renamed or moved in the tree,
    // or components are added, started or (de)activated: lets callers cache lookups.
    uint64_t StructureVersion() const { return structureVersion_; }
    // Changes whenever an object's layer changes.
    uint64_t LayerVersion() const { return layerVersion_; }
    // Bumped whenever an object is moved to another parent (or to the top).
    uint64_t ParentVersion() const { return parentVersion_; }
    void LayerChanged() { ++layerVersion_; }
    Object* MainCamera() const;  // the first shown object tagged "MainCamera"
    // Every object in scene order (roots in order, each followed by its subtree).
    void ForEachObject(const std::function<void(Object&)>& f) const;
    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
    // Removes every object, kept ones included (before the systems they use go away).
    void Clear();
    // True while a scene's objects are being removed as a whole (a scene load or Clear),
    // so removal hooks can tell the end of a scene from one object going.
    bool Unloading() const { return unloading_; }

    // Time.
    float DeltaTime() const { return inFixedStep_ ? kFixedStep : frameDeltaTime_; }
    float FixedDeltaTime() const { return kFixedStep; }
    double Time() const { return inFixedStep_ ? fixedTime_ : scaledTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    uint64_t FrameCount() const { return frameCount_; }
    // True while components' fixed steps run (input queries then see what was latched for the step).
    bool InFixedStep() const { return inFixedStep_; }
    // A component whose fixed step only applies what the prefs say (the sound switches)
    // skips its steps until the prefs are next written or a field on its object is, and
    // then steps again from the next step on, in its place.
    void HoldStepsUntilPrefsWritten(Component& c);
    void ResumeHeldSteps(const Object& o);

    // One frame of the given real duration (headless: exactly one fixed step).
    void Frame(double realDeltaTime);
    // Something may change by itself in so many real seconds (a clip's next key, a film's
    // next layer, a caret's blink): a window that waits while the screen is still looks
    // again by then. Asked for anew every frame.
    void WakeIn(double seconds);
    // Real seconds until the next timed call is due; infinity when none is, or time stands still.
    double NextTimerIn() const;
    // Real seconds until the next timed call or asked-for look, whichever comes first.
    double NextWakeIn() const;
    // Starts reading these scenes on a worker, so that their first load finds them read
    // (the settings' "readAhead": scenes every other one leads back to). A scene whose
    // file changes meanwhile is read again at its load, and one that cannot be read is
    // reported then, as without this.
    void ReadScenesAhead(const std::vector<std::string>& names);
    // Ends the run: every component's OnQuit, once.
    void Quit();
    bool QuitRequested() const { return quit_; }
    // A new run after Quit, as a fresh launch of the application would begin: every
    // object goes, kept ones too, and OnQuit can run again. The caller loads a scene.
    void Restart();

    // Timed calls of a component's own operation.
    void Schedule(Component& c, const std::string& operation, double delay, double period);
    void CancelScheduled(Component& c, const std::string& operation);
    bool IsScheduled(const Component& c, const std::string& operation) const;
    size_t PendingTimedCalls() const { return timers_.size(); }

    // Calls an operation by name with arguments; problems become a Fault.
    void CallOperation(Component& c, const std::string& operation, const std::vector<Json>& args = {});
    void Invoke(const Call& call);

    // Hook delivery for the platform systems (reports, pointer events), guarded.
    enum class Report { ContactBegin, ContactEnd, TriggerBegin, TriggerStay, TriggerEnd };
    void SendReport(Object& to, Report kind, const Contact& contact);
    // Whether every component of the object was found to have no trigger stay of its own
    // (a stay sent to it would do nothing).
    static bool HearsNoStays(const Object& o) { return o.quietStays_; }
    void SendPointer(Object& to, bool down, const PointerEvent& event);

    // Runs f; a Fault (or any other error) ends it and is reported, and the game goes on.
    void Guard(const std::string& where, const std::function<void()>& f);
    // The same for a component's hook; the place is only spelled out when it faults.
    template <class F>
    void Guard(const Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportHookFault(c, hook, e);
        }
    }
    void ReportFault(const std::string& what);
    void ReportHookFault(const Component& c, const char* hook, const std::exception& e);
    size_t FaultCount() {
        ReportPending();
        return faultCount_;
    }
    // Faults that a worker is still finding (a content file being checked): they take
    // this place among the faults and in the event log, but are waited for only when
    // something is shown after them (another fault, the events taken, the count asked
    // for) or at ReportPending. One such report at a time.
    void ReportLater(std::function<std::vector<std::string>()> find);
    void ReportPending();

    // The event log that the runner reads ("sound pjump", "scene-load menu", ...).
    void Log(const std::string& line);
    void SetLogEnabled(bool on) { logEnabled_ = on; }
    // Whether lines are kept: callers on hot paths build none while nothing reads them.
    bool Logging() const { return logEnabled_; }
    // Benchmarks: when on, the wall time spent in fixed steps (components' steps, physics and
    // its reports) is added up, apart from the rest of the frame.
    void SetStepTiming(bool on) { stepTiming_ = on; }
    double FixedStepSeconds() const { return fixedStepSeconds_; }
    std::vector<std::string> TakeEvents();

    // Building objects from scene data (used by the loader).
    Object& BuildObject(const std::string& name, Object* parent);
    void WakeTree(Object& root);

private:
    friend class Object;
    friend class Component;

    struct Timer {
        std::shared_ptr<ComponentHandle> component;
        std::string operation;
        double period = -1;  // below 0: once
        ObjectRef destroyTarget;
    };
    using TimerKey = std::pair<double, uint64_t>;

    void OnActiveChanged(Object& object);
    void UpdateActivation(Component& c);
    void UpdateActivationTree(Object& root);
    void DoLoadScene(std::string name, std::vector<std::string>& problems);
    void RemoveObjectNow(Object& object);
    void NotifyRemoved(Object& object);
    void RunStarts();
    void RunFixedSteps();
    void RunTimers();
    void RemoveDestroyed();
    const std::vector<Component*>& ActiveComponents() const;
    static bool CollectActive(Object& o, std::vector<Component*>& list);
    static void Unquiet(Object* o);
    const std::vector<Component*>& SteppingComponents();
    const std::vector<Component*>& FramingComponents();
    void StructureChanged() { ++structureVersion_; }
    // Changes that can alter what any lookup by name or tag finds (objects shown, hidden,
    // destroyed, removed or moved in the tree); a new or renamed object only alters the
    // lookups of its own name and tag.
    void LookupsChanged() { ++lookupVersion_; }
    // Lookups that found an object in this subtree (it was hidden, destroyed, removed or
    // moved) are looked up again; the others still hold.
    void ForgetFoundWithin(const Object& subtree) const;
    // The names and tags in this subtree may now be found first (it was shown or moved).
    void ForgetNamesWithin(const Object& subtree) const;
    void NameAppeared(const std::string& name) const;
    void TagAppeared(const std::string& tag) const;
    void SyncFindCache() const;
    std::string Where(const Component& c, const char* hook) const;
    void AddTimer(double due, Timer t);

    ComponentRegistry& registry_;
    std::set<std::string> anywhere_;
    Content& content_;
    Prefs& prefs_;
    Random random_;
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    std::vector<void*> services_;
    std::vector<System*> systems_;

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::shared_ptr<ComponentHandle>> pendingStart_;
    std::vector<std::shared_ptr<ComponentHandle>> startsSpare_;  // an empty list with room, for RunStarts
    uint64_t startsSeen_ = 0;  // the structure version and the waiting count of the last look at them
    size_t startsWaiting_ = 0;
    std::vector<ObjectRef> pendingDestroy_;
    std::string sceneName_;
    std::string pendingScene_;

    std::map<TimerKey, Timer> timers_;
    uint64_t timerSeq_ = 0;

    float timeScale_ = 1;
    float frameDeltaTime_ = 0;
    double scaledTime_ = 0;
    double fixedTime_ = 0;
    double unscaledTime_ = 0;
    double accumulator_ = 0;
    bool inFixedStep_ = false;
    uint64_t frameCount_ = 0;
    bool quit_ = false;
    bool unloading_ = false;
    double wakeAt_ = 0;  // unscaled time of the nearest asked-for look

    std::vector<std::string> events_;
    bool logEnabled_ = true;
    size_t faultCount_ = 0;
    struct LaterReport {
        std::function<std::vector<std::string>()> find;
        size_t eventsAt = 0;  // where its lines go in events_
        bool logged = false;  // the log was on when it was made
    };
    std::optional<LaterReport> laterReport_;
    uint64_t nextId_ = 1;
    uint64_t treeClock_ = 0;  // tree versions are drawn from it, so no two trees ever share one
    bool stepTiming_ = false;
    double fixedStepSeconds_ = 0;
    // Bumped by every change that can alter the list of running components (objects made,
    // removed, shown, hidden, renamed, moved in the tree; components started or
    // (de)activated). The per-step list is cached against it.
    uint64_t structureVersion_ = 1;
    uint64_t layerVersion_ = 1;
    uint64_t parentVersion_ = 1;
    mutable uint64_t activeCacheVersion_ = 0;
    mutable std::vector<Component*> activeCache_;
    std::vector<Component*> runningCopy_;  // the list a step or frame walks (kept: no allocation per step)
    // The running components that have a fixed step of their own, in the same order; a
    // component found to have none (its first call says so) drops out at the next look.
    uint64_t steppingVersion_ = 0;
    bool steppingStale_ = true;
    std::vector<Component*> steppingCache_;
    uint64_t framingVersion_ = 0;  // likewise for the frame's components
    bool framingStale_ = true;
    std::vector<Component*> framingCache_;
    std::vector<std::shared_ptr<ComponentHandle>> held_;  // see HoldStepsUntilPrefsWritten
    uint64_t heldAt_ = 0;                                  // the prefs' revision they were held at
    void ResumeAllHeld();
    uint64_t lookupVersion_ = 1;
    mutable uint64_t findCacheVersion_ = 0;
    mutable uint64_t findEpoch_ = 0;
    mutable std::unordered_map<std::string, Object*> nameCache_;
    mutable std::unordered_map<std::string, Object*> tagCache_;
    // Scenes read once and kept while their file stays the same (a reload after a fight is
    // common; tools and tests may rewrite a scene between loads).
    struct SceneData {
        std::shared_ptr<const Json> json;
        std::string stamp;
        // Being read on a worker (ReadScenesAhead), with the file's stamp when it began.
        std::future<std::shared_ptr<const Json>> ahead;
        std::string aheadStamp;
    };
    std::map<std::string, SceneData> sceneData_;
};

}  // namespace platform
