/*
 * Owns the tree of objects and carries a scene through loading, waking, starting, running and
 * removal. Frame is the driver: it advances the clocks, then goes through the systems, a waiting
 * scene load, starts, fixed steps, frame hooks and timers, and frees destroyed objects near the
 * end. Hooks may change the tree while it is being worked on, so waiting lists hold handles and
 * the frame's loops run over copies. The component lists are rebuilt when the structure version
 * moves, while name and tag lookups have caches of their own that are pruned entry by entry. Guard
 * turns a failing hook into a reported fault, and the frame goes on.
 */
#include "platform/engine/Engine.h"
#include "platform/system/Threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/ImmediateContext.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/prefs/Prefs.h"

namespace platform {

// The counter is shared by every engine in the process, and being atomic it gives different
// numbers to callers on different threads.
size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

namespace {
// Slack for rounding in summed frame times: a timer due at 1.0 still runs when the clock stands at
// 0.99999995, instead of a whole frame later.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace

Engine::Engine(ComponentRegistry& registry, Content& content, Prefs& prefs, uint32_t seed)
    : registry_(registry), content_(content), prefs_(prefs), random_(seed) {}

Engine::~Engine() { Clear(); }

void Engine::Clear() {
    // Components may look at the engine and its systems while they are removed.
    unloading_ = true;
    // All roots are marked before the first handler runs, so a handler that looks at another root
    // already sees it as going.
    for (auto& r : roots_) r->destroyed_ = true;
    StructureChanged();
    LookupsChanged();
    for (auto& r : roots_) NotifyRemoved(*r);
    roots_.clear();
    // Said a second time because removal handlers may have searched or listed objects since the
    // first, and the caches hold raw pointers to what has just been freed.
    StructureChanged();
    LookupsChanged();
    unloading_ = false;
    // Emptied last, so that whatever the handlers queued during removal goes too.
    pendingStart_.clear();
    pendingDestroy_.clear();
    timers_.clear();
}

// ---- objects ----

Object& Engine::BuildObject(const std::string& name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, name);
    Object& ref = *obj;
    ref.parent_ = parent;
    // A quiet parent is skipped with all that is below it when components are listed, so the mark
    // has to go or the new child would never be visited.
    Unquiet(parent);
    StructureChanged();
    // The caches may hold a miss, or an object later in scene order, under this name or tag; the
    // new object may now be the first match.
    NameAppeared(ref.Name());
    TagAppeared(ref.Tag());
    if (parent) parent->children_.push_back(std::move(obj));
    else roots_.push_back(std::move(obj));
    return ref;
}

// Waking the still empty object marks it born, and that is what makes AddComponent wake components
// added to it afterwards at once.
Object& Engine::CreateObject(const std::string& name, Object* parent) {
    Object& o = BuildObject(name, parent);
    WakeTree(o);
    return o;
}

Component& Engine::AddComponent(Object& object, const ComponentType& type) {
    std::unique_ptr<Component> c = type.create();
    c->object_ = &object;
    c->type_ = &type;
    c->id_ = nextId_++;
    // Timers, start lists and the list of held steps keep this handle instead of the component,
    // and check its pointer before each use.
    c->handle_ = std::make_shared<ComponentHandle>();
    c->handle_->component = c.get();
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    Unquiet(&object);
    // The new component may listen to trigger stays, so SendReport has to ask this object again.
    object.quietStays_ = false;
    StructureChanged();
    // Components added to a live, shown object wake at once; scene data wakes later.
    if (object.born_ && object.ActiveInHierarchy()) {
        // Set before the hook, so that a WakeTree set off from inside OnWake passes this component
        // by instead of waking it twice.
        ref.woken_ = true;
        Guard(ref, "OnWake", [&] { ref.OnWake(); });
        pendingStart_.push_back(ref.handle_);
        UpdateActivation(ref);
    }
    return ref;
}

// Marks the whole tree born, hidden parts included, but wakes only the shown parts. A hidden
// branch gets its OnWake later, when OnActiveChanged comes back here for it. Components woken
// before are skipped, so calling this again on the same tree is harmless to them.
void Engine::WakeTree(Object& root) {
    // (Walked without std::function: a map of ground wakes hundreds of one-object trees.)
    auto bear = [](auto& self, Object& o) -> void {
        o.born_ = true;
        for (auto& child : o.children_) self(self, *child);
    };
    bear(bear, root);
    if (!root.ActiveInHierarchy()) return;
    // Every component wakes before any of them is told it is active.
    std::vector<std::shared_ptr<ComponentHandle>> handles;
    handles.reserve(root.components_.size());
    auto wake = [&handles](auto& self, Object& o) -> void {
        if (!o.active_ || o.destroyed_) return;
        // Handles are gathered before a hook runs, since hooks may add components or children and
        // would disturb the lists walked here.
        for (auto& c : o.components_) {
            if (c->woken_) continue;
            c->woken_ = true;
            handles.push_back(c->handle_);
        }
        for (auto& child : o.children_) self(self, *child);
    };
    wake(wake, root);
    for (auto& h : handles)
        if (h->component) Guard(*h->component, "OnWake", [&] { h->component->OnWake(); });
    for (auto& h : handles) {
        // An OnWake in the loop above may have led to the removal of a component further on.
        if (!h->component) continue;
        pendingStart_.push_back(h);
        UpdateActivation(*h->component);
    }
}

// Compares with what the component was last told, so the hooks run only on a real change.
// activeNow_ is set before the hook, and a nested call from inside it therefore finds nothing left
// to do.
void Engine::UpdateActivation(Component& c) {
    bool now = c.IsActive();
    if (now == c.activeNow_) return;
    c.activeNow_ = now;
    StructureChanged();
    if (now) Guard(c, "OnActivated", [&] { c.OnActivated(); });
    else Guard(c, "OnDeactivated", [&] { c.OnDeactivated(); });
}

void Engine::UpdateActivationTree(Object& root) {
    for (auto& c : root.components_) UpdateActivation(*c);
    for (auto& child : root.children_) UpdateActivationTree(*child);
}

void Engine::OnActiveChanged(Object& object) {
    if (!object.born_) return;  // scene data is still being read
    // Waking goes first, so a component shown for the first time gets OnWake before OnActivated.
    // The walk after it serves those woken earlier and those being hidden; for the ones WakeTree
    // has just activated it finds no change.
    if (object.ActiveInHierarchy()) WakeTree(object);
    UpdateActivationTree(object);
}

Object& Engine::Create(const TemplateRef& templ, const glm::vec3& position, const glm::quat& rotation) {
    // An empty reference, a missing template or one that yields no root throws to the caller.
    // Lesser build errors are only reported, and the object is still created.
    if (templ.Empty()) throw Fault("template reference is empty");
    if (!content_.HasTemplate(templ.name)) throw Fault("template " + templ.name + " is missing");
    SceneBuilder builder(*this);
    Object* root = builder.BuildTemplate(templ.name, nullptr, "template " + templ.name);
    if (!root) throw Fault("template " + templ.name + " could not be built");
    // Placed before Finish and WakeTree, so that the wake hooks already see the object where it
    // belongs. It has no parent, so local and world place are the same.
    root->SetLocalPosition(position);
    root->SetLocalRotation(rotation);
    builder.Finish();
    for (auto& e : builder.Errors()) ReportFault(e);
    WakeTree(*root);
    return *root;
}

Object& Engine::CreateResource(const std::string& name, const glm::vec3& position, const glm::quat& rotation) {
    if (!content_.HasTemplate(name)) throw Fault("resource " + name + " is missing");
    return Create(TemplateRef{name}, position, rotation);
}

// With a delay this only sets a timer, and RunTimers calls back here without one. Otherwise the
// subtree is marked and queued but stays in memory until RemoveDestroyed, so references held by
// code that is still running remain usable for the moment. A second call on a marked object does
// nothing.
void Engine::Destroy(Object& object, double delay) {
    if (delay > 0) {
        Timer t;
        t.destroyTarget = ObjectRef(&object);
        AddTimer(Time() + delay, std::move(t));
        return;
    }
    if (object.destroyed_) return;
    // The mark goes on every descendant as well, because lookups test the flag of the object
    // itself and not those of its parents.
    std::function<void(Object&)> mark = [&](Object& o) {
        o.destroyed_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(object);
    StructureChanged();
    // Later lookups must search again and settle on another match, not return an object that is on
    // its way out.
    ForgetFoundWithin(object);
    UpdateActivationTree(object);
    pendingDestroy_.push_back(ObjectRef(&object));
}

void Engine::Keep(Object& object) {
    // A scene load looks at kept_ on root objects only, so a child has to become a root for the
    // mark to protect it.
    if (object.parent_) SetParent(object, nullptr);
    object.kept_ = true;
}

void Engine::SetParent(Object& object, Object* parent) {
    if (object.parent_ == parent) return;
    // Walks up from the new parent. If the object were found there, it would end up owning itself
    // and hang loose from the roots.
    for (Object* p = parent; p; p = p->parent_)
        if (p == &object) throw Fault("object " + object.Name() + " cannot become its own descendant");
    // The world place is read under the old parent and written back under the new one, so the
    // object does not jump.
    glm::vec3 pos = object.Position();
    glm::quat rot = object.Rotation();
    auto& from = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    // Ownership is taken out of the list before the erase, which would otherwise free the object.
    std::unique_ptr<Object> owned = std::move(*it);
    from.erase(it);
    object.parent_ = parent;
    Unquiet(parent);
    ++parentVersion_;
    StructureChanged();
    // Two kinds of entry go stale: those that point into the moved subtree, and those under its
    // names and tags that point elsewhere or record a miss, since the new place in scene order may
    // make a moved object the first match.
    ForgetFoundWithin(object);
    ForgetNamesWithin(object);
    (parent ? parent->children_ : roots_).push_back(std::move(owned));
    object.Moved();  // its chain changed even where its local transform stays
    object.SetPosition(pos);
    object.SetRotation(rot);
    UpdateActivationTree(object);
}

// Goes from parent to children, and for each component OnDeactivated comes before OnRemoved. A
// component that never woke hears no OnRemoved. Nothing is freed here, so handlers can still reach
// the whole subtree.
void Engine::NotifyRemoved(Object& object) {
    for (auto& c : object.components_) {
        Component& comp = *c;
        if (comp.activeNow_) {
            comp.activeNow_ = false;
            StructureChanged();
            Guard(comp, "OnDeactivated", [&] { comp.OnDeactivated(); });
        }
        if (comp.woken_) Guard(comp, "OnRemoved", [&] { comp.OnRemoved(); });
    }
    for (auto& child : object.children_) NotifyRemoved(*child);
}

void Engine::RemoveObjectNow(Object& object) {
    object.destroyed_ = true;
    StructureChanged();
    ForgetFoundWithin(object);
    NotifyRemoved(object);
    ForgetFoundWithin(object);  // removal handlers may have looked it up again
    // The owning list is looked up only after the handlers ran, because they may have moved the
    // object or changed its siblings.
    auto& from = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    if (it != from.end()) from.erase(it);  // frees the subtree; handles go empty
    StructureChanged();
}

// Removal handlers may destroy further objects, which land in the emptied list, so this repeats
// until nothing is queued. When a parent and its child are both queued, freeing the parent empties
// the child's reference and the child is passed over.
void Engine::RemoveDestroyed() {
    while (!pendingDestroy_.empty()) {
        std::vector<ObjectRef> batch;
        batch.swap(pendingDestroy_);
        for (auto& r : batch)
            if (Object* o = r.Get()) RemoveObjectNow(*o);
    }
}

// ---- finding ----

void Engine::ForEachObject(const std::function<void(Object&)>& f) const {
    // Visits parents before children in scene order and leaves nothing out: hidden and destroyed
    // objects are included, so callers filter for themselves.
    std::function<void(Object&)> visit = [&](Object& o) {
        f(o);
        for (auto& c : o.children_) visit(*c);
    };
    for (auto& r : roots_) visit(*r);
}

namespace {
// Depth-first search in scene order that stops at the first match.
template <class Pred>
Object* FindFirst(const std::vector<std::unique_ptr<Object>>& list, Pred pred, bool activeOnly) {
    for (auto& o : list) {
        // With activeOnly a hidden object hides its whole subtree from the search. An object that
        // merely fails the test is still searched below.
        if (activeOnly && !o->ActiveSelf()) continue;
        if (pred(*o)) return o.get();
        if (Object* f = FindFirst(o->Children(), pred, activeOnly)) return f;
    }
    return nullptr;
}
}  // namespace

// Empties both caches when the lookup version has moved on. Until that happens the Forget and
// Appeared methods can leave stale caches alone, as this clears them before the next lookup.
void Engine::SyncFindCache() const {
    if (findCacheVersion_ == lookupVersion_) return;
    nameCache_.clear();
    tagCache_.clear();
    findCacheVersion_ = lookupVersion_;
}

namespace {
bool Within(const Object* o, const Object& subtree) {
    for (; o; o = o->Parent())
        if (o == &subtree) return true;
    return false;
}
}  // namespace

void Engine::ForgetFoundWithin(const Object& subtree) const {
    ++findEpoch_;
    if (findCacheVersion_ != lookupVersion_) return;
    // A recorded miss is a null pointer, which lies within no subtree, so it stays. That is right
    // for a removal: taking objects away cannot make a missing name appear.
    for (auto* cache : {&nameCache_, &tagCache_})
        std::erase_if(*cache, [&](const auto& entry) { return Within(entry.second, subtree); });
}

void Engine::ForgetNamesWithin(const Object& subtree) const {
    ++findEpoch_;
    if (findCacheVersion_ != lookupVersion_) return;
    // Nothing is cached, so the walk through the subtree can be spared.
    if (nameCache_.empty() && tagCache_.empty()) return;
    std::vector<const Object*> open{&subtree};
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        nameCache_.erase(o->Name());
        tagCache_.erase(o->Tag());
        for (auto& child : o->Children()) open.push_back(child.get());
    }
}

void Engine::NameAppeared(const std::string& name) const {
    ++findEpoch_;
    if (findCacheVersion_ == lookupVersion_) nameCache_.erase(name);
}

void Engine::TagAppeared(const std::string& tag) const {
    ++findEpoch_;
    if (findCacheVersion_ == lookupVersion_) tagCache_.erase(tag);
}

namespace {
// A first match looked up once per scene structure.
template <class Pred>
Object* CachedFind(std::unordered_map<std::string, Object*>& cache, const std::string& key,
                   const std::vector<std::unique_ptr<Object>>& roots, Pred pred) {
    auto hit = cache.find(key);
    // Misses are stored as null too, so asking repeatedly for a name that is not there costs a
    // single search until something prunes the entry.
    return hit != cache.end() ? hit->second : cache[key] = FindFirst(roots, pred, true);
}
}  // namespace

// Finds only shown objects that are not destroyed. A miss comes back as a reference that carries
// the message, so the caller can decide whether it matters.
ObjectRef Engine::FindByName(const std::string& name) const {
    SyncFindCache();
    Object* o = CachedFind(nameCache_, name, roots_, [&](Object& x) { return x.Name() == name && !x.Destroyed(); });
    return o ? ObjectRef(o) : ObjectRef::Missing("object " + name + " not found");
}

// Unlike FindByName this also returns hidden and destroyed objects, and it searches afresh each
// time. "Arena/Walls/Left" looks for "Walls/Left" under each root named "Arena" and goes on to the
// next such root when one lacks it.
Object* Engine::FindAny(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        auto slash = nameOrPath.find('/');
        std::string root = nameOrPath.substr(0, slash);
        for (auto& r : roots_)
            if (r->Name() == root)
                if (Object* o = r->FindChild(nameOrPath.substr(slash + 1))) return o;
        return nullptr;
    }
    return FindFirst(roots_, [&](Object& x) { return x.Name() == nameOrPath; }, false);
}

ObjectRef Engine::FindWithTag(const std::string& tag) const {
    SyncFindCache();
    Object* o = CachedFind(tagCache_, tag, roots_, [&](Object& x) { return x.Tag() == tag && !x.Destroyed(); });
    return o ? ObjectRef(o) : ObjectRef::Missing("no object tagged " + tag);
}

// Walks the whole scene on each call, with no cache behind it; CountTag costs the same.
std::vector<Object*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<Object*> found;
    ForEachObject([&](Object& o) {
        if (o.Tag() == tag && o.ActiveInHierarchy() && !o.Destroyed()) found.push_back(&o);
    });
    return found;
}

int Engine::CountTag(const std::string& tag) const { return static_cast<int>(FindAllWithTag(tag).size()); }

Object* Engine::MainCamera() const { return FindWithTag("MainCamera").Get(); }

// ---- scenes ----

void Engine::LoadScene(const std::string& name) { pendingScene_ = name.empty() ? sceneName_ : name; }

// Loads at once instead of at the next frame, so when the scene can be read, the old one's objects
// are already freed on return.
std::vector<std::string> Engine::LoadSceneNow(const std::string& name) {
    std::vector<std::string> problems;
    DoLoadScene(name, problems);
    return problems;
}

void Engine::ReadScenesAhead(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!content_.HasScene(name)) continue;
        SceneData& cached = sceneData_[name];
        // Already read, or still being read by an earlier request.
        if (cached.json || cached.ahead.valid()) continue;
        const std::string relative = "scenes/" + name + ".json";
        // Taken before the reading starts: if the file changes meanwhile, the stamp at load time
        // differs and the data read ahead is dropped.
        cached.aheadStamp = content_.Stamp(relative);
        try {
            // Reading touches nothing but the files, so the worker shares no state.
            cached.ahead = std::async(std::launch::async, AwayFromStarter([this, relative]() -> std::shared_ptr<const Json> {
                std::string error;
                auto read = content_.ReadFile(relative, error);
                // The error is not passed on. A null result makes the load read the file again,
                // and that attempt reports the problem.
                return read ? std::make_shared<const Json>(std::move(*read)) : nullptr;
            }));
        } catch (const std::system_error&) {
            // No worker to be had: the scene is read at its load.
        }
    }
}

void Engine::DoLoadScene(std::string nameCopy, std::vector<std::string>& problems) {
    const std::string& name = nameCopy;  // the pending name is cleared below
    pendingScene_.clear();
    if (!content_.HasScene(name)) {
        ReportFault("scene " + name + " is missing");
        problems.push_back("scene \"" + name + "\" does not exist");
        return;
    }
    const std::string relative = "scenes/" + name + ".json";
    const std::string stamp = content_.Stamp(relative);
    SceneData& cached = sceneData_[name];
    if (cached.ahead.valid()) {
        // Waits if the worker is not done yet. It also leaves the future invalid, so the result is
        // taken once and a later ReadScenesAhead may start anew.
        std::shared_ptr<const Json> read = cached.ahead.get();
        if (read && !stamp.empty() && cached.aheadStamp == stamp) {
            cached.json = std::move(read);
            cached.stamp = stamp;
        }
    }
    // Read now when nothing is cached, when the file changed, or when its stamp cannot be had and
    // so proves nothing.
    if (!cached.json || stamp.empty() || cached.stamp != stamp) {
        std::string error;
        auto read = content_.ReadFile(relative, error);
        // Nothing has been removed up to here, so a scene that cannot be read leaves the current
        // one running.
        if (!read) {
            sceneData_.erase(name);
            ReportFault(error);
            problems.push_back(error);
            return;
        }
        cached.json = std::make_shared<const Json>(std::move(*read));
        cached.stamp = stamp;
    }
    // Holds the data through the removals and the build, even if the cache entry is replaced
    // meanwhile.
    std::shared_ptr<const Json> keep = cached.json;
    // Everything but the kept objects goes; pending removals are carried out first.
    RemoveDestroyed();
    // Collected first, because each removal erases from roots_.
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (!r->kept_) doomed.push_back(r.get());
    unloading_ = true;
    for (Object* o : doomed) RemoveObjectNow(*o);
    unloading_ = false;
    // The list is filtered, not cleared: components of kept objects may still be waiting for their
    // start.
    std::erase_if(pendingStart_, [](auto& h) { return !h->component; });

    sceneName_ = name;
    Log("scene-load " + name);
    SceneBuilder builder(*this);
    builder.BuildScene(*keep, content_.Shown(relative));
    builder.Finish();
    for (auto& e : builder.Errors()) {
        ReportFault(e);
        problems.push_back(e);
    }
    // Kept objects hear of the new scene before its own objects wake and start.
    std::vector<Component*> kept;
    std::function<void(Object&)> gather = [&](Object& o) {
        for (auto& c : o.components_) kept.push_back(c.get());
        for (auto& child : o.children_) gather(*child);
    };
    for (auto& r : roots_)
        if (r->kept_) gather(*r);
    for (Component* c : kept) Guard(*c, "OnSceneLoaded", [c] { c->OnSceneLoaded(); });
    for (Object* o : builder.Roots()) WakeTree(*o);
}

// ---- timed calls ----

void Engine::AddTimer(double due, Timer t) { timers_.emplace(TimerKey{due, timerSeq_++}, std::move(t)); }

void Engine::Schedule(Component& c, const std::string& operation, double delay, double period) {
    // Checked here so that a wrong name fails at the caller and not later, when the timer comes
    // due.
    if (!c.Type().FindOperation(operation))
        throw Fault("operation " + operation + " of " + c.TypeName() + " does not exist");
    Timer t;
    t.component = c.handle_;
    t.operation = operation;
    // A negative period means once. Zero or a tiny one is raised to a quarter of a step: with a
    // period of 0 RunTimers would put the timer back at the same due time and never get past it.
    t.period = period < 0 ? -1 : std::max(period, kStepSeconds / 4);
    AddTimer(Time() + std::max(0.0, delay), std::move(t));
}

// An empty operation name matches all timers of the component, here and in IsScheduled. Timers
// that destroy objects have no component and are left alone.
void Engine::CancelScheduled(Component& c, const std::string& operation) {
    std::erase_if(timers_, [&](auto& kv) {
        return kv.second.component && kv.second.component->component == &c &&
               (operation.empty() || kv.second.operation == operation);
    });
}

bool Engine::IsScheduled(const Component& c, const std::string& operation) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](auto& kv) {
        return kv.second.component && kv.second.component->component == &c &&
               (operation.empty() || kv.second.operation == operation);
    });
}

// Works from the earliest due time up to the scaled clock. The map is looked at afresh in each
// round, so a timer added by an operation and already due runs in the same call.
void Engine::RunTimers() {
    double now = scaledTime_;
    while (!timers_.empty()) {
        auto it = timers_.begin();
        if (it->first.first > now + kTimeEpsilon) break;
        double due = it->first.first;
        // Taken out of the map before the call, since the operation may change timers_ itself.
        Timer t = std::move(it->second);
        timers_.erase(it);
        if (t.destroyTarget) {
            Destroy(*t.destroyTarget);
            continue;
        }
        Component* c = t.component ? t.component->component : nullptr;
        if (!c || c->GetObject().Destroyed()) continue;  // died with its object
        Guard(*c, t.operation.c_str(), [&] { CallOperation(*c, t.operation); });
        // The next due time counts from the last one and not from now, so a late frame causes no
        // drift: with a period of 0.5, due at 1.0 and the clock at 2.1, it runs for 1.0, 1.5 and
        // 2.0 and waits for 2.5. The component is checked again because the operation may have
        // destroyed it.
        if (t.period > 0 && t.component->component && !t.component->component->GetObject().Destroyed())
            AddTimer(due + t.period, std::move(t));
    }
}

void Engine::CallOperation(Component& c, const std::string& operation, const std::vector<Json>& args) {
    const OperationInfo* op = c.Type().FindOperation(operation);
    if (!op) throw Fault("operation " + operation + " of " + c.TypeName() + " does not exist");
    ImmediateContext ctx(*this);
    // Problems with the arguments gather in ctx and become a Fault once the call is back.
    // RunTimers catches it with Guard, while Invoke lets it through to its caller.
    op->call(c, args, ReadArgs{ctx, "", nullptr});
    if (ctx.Failed()) throw Fault(ctx.Problem());
}

void Engine::Invoke(const Call& call) {
    Object& target = *call.target;
    Component* c = target.FindComponent(call.component);
    if (!c) throw Fault("component " + call.component + " missing on object " + target.Name());
    CallOperation(*c, call.operation, call.args);
}

// ---- faults and the log ----

std::string Engine::Where(const Component& c, const char* hook) const {
    return c.TypeName() + "." + hook + " on " + c.GetObject().Name();
}

// Faults keep their message, and other standard exceptions are marked as unexpected. Something
// thrown that is not a std::exception passes through.
void Engine::Guard(const std::string& where, const std::function<void()>& f) {
    try {
        f();
    } catch (const Fault& e) {
        ReportFault(where + ": " + e.what());
    } catch (const std::exception& e) {
        ReportFault(where + ": unexpected error: " + e.what());
    }
}

void Engine::ReportHookFault(const Component& c, const char* hook, const std::exception& e) {
    bool fault = dynamic_cast<const Fault*>(&e) != nullptr;
    ReportFault(Where(c, hook) + ": " + (fault ? "" : "unexpected error: ") + e.what());
}

// Puts off finding faults until somebody needs them, and remembers where in the log they belong
// and whether logging was on. There is room for one such finder, so an earlier one is carried out
// first.
void Engine::ReportLater(std::function<std::vector<std::string>()> find) {
    ReportPending();
    laterReport_ = LaterReport{std::move(find), events_.size(), logEnabled_};
}

void Engine::ReportPending() {
    if (!laterReport_) return;
    // Taken out before find is called, so that a fault reported from inside it does not start it
    // again.
    LaterReport later = std::move(*laterReport_);
    laterReport_.reset();
    size_t at = std::min(later.eventsAt, events_.size());
    for (const std::string& what : later.find()) {
        ++faultCount_;
        std::fprintf(stderr, "fault: %s\n", what.c_str());
        // Inserted at the remembered place, in the order found: with the place at 3, two faults
        // become entries 3 and 4 and the old entry 3 moves to 5.
        if (later.logged) events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(at++), "fault " + what);
    }
}

void Engine::ReportFault(const std::string& what) {
    // The postponed faults belong to an earlier moment, so they are printed before this one.
    ReportPending();
    ++faultCount_;
    std::fprintf(stderr, "fault: %s\n", what.c_str());
    Log("fault " + what);
}

void Engine::Log(const std::string& line) {
    if (logEnabled_) events_.push_back(line);
}

std::vector<std::string> Engine::TakeEvents() {
    ReportPending();
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

// ---- delivery ----

void Engine::SendReport(Object& to, Report kind, const Contact& contact) {
    // Indexed by the value of the report kind, so the order here must follow that of the enum.
    static const char* names[] = {"OnContactBegin", "OnContactEnd", "OnTriggerBegin", "OnTriggerStay", "OnTriggerEnd"};
    // Trigger stays go out for every overlapping pair every step, so this copies nothing.
    // Components only go with their object: while the object is there, so is its list
    // (handlers may add to it; those added now do not hear this report).
    // Whether the object is shown is taken once, as it was when the report was sent.
    const bool stay = kind == Report::TriggerStay;
    if (stay && to.quietStays_) return;  // (ground and walls: nothing there hears stays)
    // Ends also reach hidden, disabled and destroyed receivers, so that a component which counted
    // a begin can count it off again.
    const bool ends = kind == Report::ContactEnd || kind == Report::TriggerEnd;
    const bool shown = !to.destroyed_ && to.ActiveInHierarchy();
    const size_t count = to.components_.size();
    ObjectRef alive(&to);
    for (size_t i = 0; i < count && alive.Get(); ++i) {
        Component* c = to.components_[i].get();
        if (!c->woken_ || !(ends || (shown && c->enabled_))) continue;
        if (kind == Report::TriggerStay && c->noTriggerStay_) continue;
        Guard(*c, names[static_cast<int>(kind)], [&] {
            switch (kind) {
                case Report::ContactBegin: c->OnContactBegin(contact); break;
                case Report::ContactEnd: c->OnContactEnd(contact); break;
                case Report::TriggerBegin: c->OnTriggerBegin(contact); break;
                case Report::TriggerStay: c->OnTriggerStay(contact); break;
                case Report::TriggerEnd: c->OnTriggerEnd(contact); break;
            }
        });
    }
    // An object is marked only when each component has noTriggerStay_ set and none was added
    // during this report. One without components qualifies as well. AddComponent takes the mark
    // away.
    if (stay && alive.Get() && to.components_.size() == count)
        to.quietStays_ = std::all_of(to.components_.begin(), to.components_.end(),
                                     [](const std::unique_ptr<Component>& c) { return c->noTriggerStay_; });
}

void Engine::SendPointer(Object& to, bool down, const PointerEvent& event) {
    // Handles are collected first and tested again before each call, because one handler may hide
    // or remove the next receiver.
    std::vector<std::shared_ptr<ComponentHandle>> targets;
    for (auto& c : to.components_)
        if (c->IsActive()) targets.push_back(c->handle_);
    for (auto& h : targets) {
        Component* c = h->component;
        if (!c || !c->IsActive()) continue;
        Guard(*c, down ? "OnPointerDown" : "OnPointerUp", [&] {
            if (down) c->OnPointerDown(event);
            else c->OnPointerUp(event);
        });
    }
}

// ---- the frame ----

// Lists the enabled components of a shown subtree; returns whether it is quiet (see Object::quiet_).
bool Engine::CollectActive(Object& o, std::vector<Component*>& list) {
    // Nothing below a quiet object would survive the filter in ActiveComponents, so the whole
    // subtree can be passed over.
    if (o.quiet_) return true;
    // Not quiet, although nothing is listed: the subtree was not looked at and must be once it is
    // shown.
    if (!o.ActiveSelf() || o.Destroyed()) return false;
    bool quiet = true;
    for (auto& c : o.components_) {
        if (c->Enabled()) list.push_back(c.get());
        // A component that has not started counts as unquiet even if it has no step or frame hook
        // marked, since its start still has to be taken into account.
        if (!c->started_ || !c->noFixedStep_ || !c->noFrame_) quiet = false;
    }
    // The call stands left of && on purpose: the other way round, the first unquiet child would
    // keep its later siblings from being listed.
    for (auto& child : o.children_) quiet = CollectActive(*child, list) && quiet;
    o.quiet_ = quiet;
    return quiet;
}

// An object is quiet only when everything below it is, so above an unquiet one there is no quiet
// ancestor and the walk can stop there.
void Engine::Unquiet(Object* o) {
    for (; o && o->quiet_; o = o->parent_) o->quiet_ = false;
}

const std::vector<Component*>& Engine::ActiveComponents() const {
    if (activeCacheVersion_ == structureVersion_) return activeCache_;
    activeCache_.clear();
    for (auto& r : roots_) CollectActive(*r, activeCache_);
    // Components that have not started yet wait for the next frame's starts.
    // Nor are components that have no step or frame of their own in the list.
    std::erase_if(activeCache_, [](Component* c) { return !c->started_ || (c->noFixedStep_ && c->noFrame_); });
    activeCacheVersion_ = structureVersion_;
    return activeCache_;
}

const std::vector<Component*>& Engine::SteppingComponents() {
    // Holding or resuming steps does not change the structure, so steppingStale_ reports those
    // changes to this list.
    if (steppingVersion_ == structureVersion_ && !steppingStale_) return steppingCache_;
    steppingCache_.clear();
    for (Component* c : ActiveComponents())
        if (!c->noFixedStep_ && !c->stepsHeld_) steppingCache_.push_back(c);
    steppingVersion_ = structureVersion_;
    steppingStale_ = false;
    return steppingCache_;
}

// The active components whose frame may do something, in the same order: one that has
// shown it does nothing is left out (it would be passed by), and so never touched.
const std::vector<Component*>& Engine::FramingComponents() {
    if (framingVersion_ == structureVersion_ && !framingStale_) return framingCache_;
    framingCache_.clear();
    for (Component* c : ActiveComponents())
        if (!c->noFrame_) framingCache_.push_back(c);
    framingVersion_ = structureVersion_;
    framingStale_ = false;
    return framingCache_;
}

void Engine::RunStarts() {
    // Nothing new to start, and nothing shown, woken or switched on since the last look
    // (each of those changes the structure): the waiting ones still wait.
    if (startsSeen_ == structureVersion_ && startsWaiting_ == pendingStart_.size()) return;
    // As of before the starts: each start changes the structure, so what a start woke is
    // looked at in the next frame.
    startsSeen_ = structureVersion_;
    // Starts may wake more components; those start in a later frame. The handles move
    // between the lists (no count to touch) and the lists keep their room between frames.
    std::vector<std::shared_ptr<ComponentHandle>> waiting;
    std::vector<std::shared_ptr<ComponentHandle>> batch;
    // The spare list is empty but keeps its room, so a usual frame needs no allocation here.
    waiting.swap(startsSpare_);
    batch.swap(pendingStart_);
    for (auto& h : batch) {
        Component* c = h->component;
        if (!c || c->started_) continue;
        if (!c->IsActive()) {
            waiting.push_back(std::move(h));
            continue;
        }
        c->started_ = true;
        // ActiveComponents leaves out what has not started, so its cached list has to be rebuilt
        // to take this component in.
        StructureChanged();
        Guard(*c, "OnStart", [&] { c->OnStart(); });
    }
    // Whatever the starts queued goes behind those already waiting, so the order of arrival is
    // kept.
    for (auto& h : pendingStart_) waiting.push_back(std::move(h));
    pendingStart_.swap(waiting);
    startsWaiting_ = pendingStart_.size();
    waiting.clear();
    batch.clear();
    // The larger room is kept for the next look; the other list goes.
    startsSpare_.swap(batch.capacity() >= waiting.capacity() ? batch : waiting);
}

// Runs as many whole steps as the gathered time holds: two and a half steps' worth gives two, and
// the half stays for a later frame. In each step the components go first and the systems after
// them.
void Engine::RunFixedSteps() {
    while (accumulator_ + kTimeEpsilon >= kStepSeconds) {
        accumulator_ -= kStepSeconds;
        fixedTime_ += kStepSeconds;
        inFixedStep_ = true;
        // The preferences were written since these components were held, so they take part again
        // from this step on.
        if (!held_.empty() && prefs_.Revision() != heldAt_) ResumeAllHeld();
        // A copy: a step may show, hide or create objects, which rebuilds the cached list.
        std::vector<Component*>& running = runningCopy_;
        running = SteppingComponents();
        for (Component* c : running) {
            // Tested again because an earlier component in this same round may have hidden,
            // destroyed or held this one after the list was made.
            if (!c->activeNow_ || c->noFixedStep_ || c->stepsHeld_) continue;
            Guard(*c, "OnFixedStep", [&] { c->OnFixedStep(); });
            if (c->noFixedStep_) steppingStale_ = true;
        }
        for (System* s : systems_) s->FixedStep(kFixedStep);
        inFixedStep_ = false;
    }
    // The slack lets a step run slightly early, which can leave a tiny negative rest.
    if (accumulator_ < 0) accumulator_ = 0;
}

void Engine::HoldStepsUntilPrefsWritten(Component& c) {
    if (c.stepsHeld_) return;
    // Those held at an older revision missed a write: they step again first.
    if (prefs_.Revision() != heldAt_) ResumeAllHeld();
    heldAt_ = prefs_.Revision();
    c.stepsHeld_ = true;
    held_.push_back(c.handle_);
    steppingStale_ = true;
}

void Engine::ResumeAllHeld() {
    for (auto& h : held_)
        if (h->component) h->component->stepsHeld_ = false;
    held_.clear();
    steppingStale_ = true;
}

// Releases one object's components before the preferences change. Handles whose component is gone
// are dropped on the way.
void Engine::ResumeHeldSteps(const Object& o) {
    if (held_.empty()) return;
    std::erase_if(held_, [&](const std::shared_ptr<ComponentHandle>& h) {
        Component* c = h->component;
        if (c && &c->GetObject() != &o) return false;
        if (c) c->stepsHeld_ = false;
        steppingStale_ = true;
        return true;
    });
}

// The wait in real seconds: a timer due at 3 with the scaled clock at 2 and a time scale of 0.5 is
// 2 seconds away. With no timers, or with time stopped, it is infinite.
double Engine::NextTimerIn() const {
    if (timers_.empty() || timeScale_ <= 0) return std::numeric_limits<double>::infinity();
    return std::max(0.0, (timers_.begin()->first.first - scaledTime_) / timeScale_);
}

void Engine::WakeIn(double seconds) {
    // The earliest request wins, and an infinite or undefined wait is ignored. Frame clears the
    // request, so whoever still needs a wake-up asks again in each frame.
    if (std::isfinite(seconds)) wakeAt_ = std::min(wakeAt_, unscaledTime_ + std::max(0.0, seconds));
}

double Engine::NextWakeIn() const {
    return std::min(NextTimerIn(), std::max(0.0, wakeAt_ - unscaledTime_));
}

void Engine::Frame(double realDeltaTime) {
    ++frameCount_;
    wakeAt_ = std::numeric_limits<double>::infinity();
    unscaledTime_ += realDeltaTime;
    // Scaled time drives timers and fixed steps. Only unscaledTime_ goes on while the time scale
    // is 0, and the wake-up requests are measured by it.
    frameDeltaTime_ = static_cast<float>(realDeltaTime * timeScale_);
    scaledTime_ += realDeltaTime * timeScale_;
    accumulator_ += realDeltaTime * timeScale_;

    for (System* s : systems_) s->BeginFrame(realDeltaTime);                    // 1
    // Loaded before the starts, so the shown components of the new scene start in this same frame.
    if (!pendingScene_.empty()) {                                                // 2
        std::vector<std::string> problems;
        DoLoadScene(pendingScene_, problems);
    }
    RunStarts();                                                                 // 3
    if (stepTiming_) {                                                           // 4
        auto begin = std::chrono::steady_clock::now();
        RunFixedSteps();
        fixedStepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    } else {
        RunFixedSteps();
    }
    // The fixed steps are over, so their copy's storage can be used again. The copy is needed
    // because OnFrame may change the structure and cause the cached list to be rebuilt.
    std::vector<Component*>& running = runningCopy_;                             // 5
    running = FramingComponents();
    for (Component* c : running) {
        if (!c->activeNow_ || c->noFrame_) continue;
        Guard(*c, "OnFrame", [&] { c->OnFrame(); });
        if (c->noFrame_) framingStale_ = true;
    }
    RunTimers();                                                                 // 6
    // The systems get a look at destroyed objects while these are still in memory; by EndFrame and
    // Draw they are freed.
    for (System* s : systems_) s->BeforeRemovals();                              // 7
    RemoveDestroyed();
    for (System* s : systems_) s->EndFrame();
    for (System* s : systems_) s->Draw();                                        // 8
}

// Empties the scene, kept objects included, and forgets a waiting load and an earlier quit. The
// clocks and the frame count run on.
void Engine::Restart() {
    Clear();
    pendingScene_.clear();
    quit_ = false;
}

void Engine::Quit() {
    // Only the first call counts, so OnQuit does not run twice even if a handler asks to quit
    // again.
    if (quit_) return;
    quit_ = true;
    Log("quit");
    // Gathered before the handlers run, as they may change the tree. Components that never woke
    // are left out.
    std::vector<std::shared_ptr<ComponentHandle>> all;
    ForEachObject([&](Object& o) {
        for (auto& c : o.components_)
            if (c->woken_) all.push_back(c->handle_);
    });
    for (auto& h : all)
        if (h->component) Guard(*h->component, "OnQuit", [&] { h->component->OnQuit(); });
}

}  // namespace platform
