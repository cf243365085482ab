#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/System.h"
#include "platform/engine/Types.h"
#include "platform/physics/CollisionMatrix.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;
struct b2AABB;

namespace platform {

class Collider2D;
class ContactRecorder;
class Rigidbody2D;

// The 2D physics world: a platform system that steps Box2D after every component's
// fixed step, writes the bodies back to their objects and then delivers the contact
// and trigger reports. Game code reaches it as engine.Service<PhysicsWorld>().
//
// Box2D is only ever changed outside its step: its contact callbacks just queue, and
// everything a report handler does (destroying, creating, hiding, moving objects,
// pushing bodies) happens between steps.
class PhysicsWorld : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // Reads gravity and the collision matrix from the settings, provides itself as a
    // service and joins the engine's systems.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float deltaTime) override;
    // Ends caused since the step (an object hidden or destroyed by a timed call) are told
    // while the objects they name still exist.
    void BeforeRemovals() override;
    bool Busy() const override;

    glm::vec2 Gravity() const;
    void SetGravity(glm::vec2 gravity);
    const CollisionMatrix& Matrix() const { return matrix_; }
    void SetMatrix(const CollisionMatrix& matrix);

    // Every collider overlapping the circle whose object's layer is in the mask, in the
    // order the colliders joined the world. Triggers are included.
    std::vector<Collider2D*> OverlapCircle(glm::vec2 centre, float radius, LayerMask mask = LayerMask{~0u});

    // The Box2D world underneath, read only: benchmarks step a bare copy of it.
    const b2World& Native() const { return *world_; }

    uint64_t StepCount() const { return steps_; }
    size_t BodyCount() const { return bodies_.size(); }
    size_t ColliderCount() const { return colliders_.size() - holes_; }
    // Trigger pairs overlapping now.
    size_t TriggerPairCount() const { return pairByContact_.size(); }

    // Called by the physics components as they join and leave.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    // A collider's field, or its object's layer, was written: it is looked at before the
    // next step.
    void ColliderWritten(Collider2D& collider);
    void LayerWritten(Collider2D& collider);
    // Hands a body's mass, inertia and centre to Box2D (after any change of them).
    void ApplyMass(Rigidbody2D& body);

private:
    friend class ContactRecorder;

    // A begin or end, queued from Box2D's callbacks and delivered after the step.
    struct PairEvent {
        Engine::Report kind = Engine::Report::ContactBegin;
        Ref<Collider2D> a, b;
        ObjectRef aObject, aBody, bObject, bBody;
        std::string aName, bName;  // taken only while the event log is kept
        bool named = false;
        glm::vec2 point{0.0f};
    };
    // A trigger pair overlapping now. Its colliders, and so their objects, are alive
    // while it is listed; who hears its stays, and what, is worked out once at its begin.
    struct TriggerPair {
        const b2Contact* contact = nullptr;
        bool alive = true;
        Object* hearA[2] = {nullptr, nullptr};  // A's object, and its body's object when different
        Object* hearB[2] = {nullptr, nullptr};
        Contact toA, toB;  // what A hears (about B) and what B hears (about A)
    };

    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    // A report of a pair, partner A first, with what each side needs to hear.
    static PairEvent MakeEvent(Engine::Report kind, Collider2D& a, Collider2D& b, glm::vec2 point);

    // Brings Box2D up to date with the objects: new bodies and fixtures, moved
    // transforms, changed fields.
    void Sync();
    void Regroup();
    void FullPass();
    void FindOwners();
    void MarkDirty(Collider2D& collider);
    void SetWant(Collider2D& collider, Rigidbody2D* body);
    void Leave(Collider2D& collider);
    void Join(Collider2D& collider);
    void SortTrees();
    static bool Earlier(const Collider2D* a, const Collider2D* b);  // joined first
    void SyncBody(Rigidbody2D& body);
    void SyncCollider(Collider2D& collider);
    void CreateBody(Rigidbody2D& body);
    void CreateFixture(Collider2D& collider);
    void DestroyFixture(Collider2D& collider);
    // Moves a fixture of the shared static body to the head of its body's list.
    void ToListHead(Collider2D& collider);
    void Refuse(Collider2D& collider, const std::string& problem);
    void WakeAround(b2Fixture& fixture);
    // The box the broad phase keeps for a fixture of an enabled body (what its queries test).
    const b2AABB& FatBox(const b2Fixture& fixture) const;
    // Fixtures on the shared static body, counted by category bit (see OverlapCircle).
    void CountShared(const b2Fixture& fixture, int change);
    bool SharedMayMatch(LayerMask mask) const;
    uint16_t CategoryOf(Collider2D& collider);
    Rigidbody2D* FindOwner(Collider2D& collider) const;
    struct ClassKind {
        const std::type_info* type;
        bool collider, body;
    };
    const ClassKind& KindOf(const Component& component) const;
    Collider2D* AsCollider(Component& component) const;
    void MarkMassDirty(Rigidbody2D& body);
    void WriteBack();

    void Deliver();
    void DeliverQueue();
    void DeliverEvent(const PairEvent& e);
    void DeliverStays();
    void SweepPairs();
    void Send(Object* to, Engine::Report kind, const Contact& contact);

    Engine& engine_;
    CollisionMatrix matrix_;
    std::unique_ptr<ContactRecorder> recorder_;
    std::unique_ptr<b2World> world_;
    b2Body* staticBody_ = nullptr;  // carries every collider that has no body
    std::array<int, 16> sharedByCategory_{};

    std::vector<Rigidbody2D*> bodies_;      // in the order they joined
    std::vector<Collider2D*> colliders_;    // in the order they joined; gone ones leave a hole until compacted
    size_t holes_ = 0;
    std::vector<Rigidbody2D*> massQueue_;  // bodies whose mass is handed over after the colliders
    uint64_t nextOrder_ = 0;
    bool ownersDirty_ = false;  // bodies came or went: colliders look for their owner again
    uint64_t steps_ = 0;

    // Static colliders sorted by the tree they hang in: while a tree stands still, its
    // colliders need no look. The others (on bodies, refused, waiting for a fixture) are
    // looked at before every step. After a change of the scene (colliders or bodies came
    // or went, fields or layers written) a full pass looks at the watched ones, the
    // written ones and those of moved trees, in the order they joined; only a change of
    // parents has every collider looked at. Each list is kept in joining order, and the
    // trees in the order of their first collider.
    // A list whose first entries leave without moving the rest: a scene unload takes a tree's
    // colliders away in the order they joined, which erasing would make quadratic.
    class TreeList {
    public:
        using iterator = std::vector<Collider2D*>::iterator;
        iterator begin() { return list_.begin() + static_cast<std::ptrdiff_t>(head_); }
        iterator end() { return list_.end(); }
        bool empty() const { return head_ == list_.size(); }
        Collider2D* front() const { return list_[head_]; }
        void insert(iterator at, Collider2D* c) {
            if (at == begin() && head_ > 0) list_[--head_] = c;
            else list_.insert(at, c);
        }
        void erase(iterator at) {
            if (at != begin()) {
                list_.erase(at);
            } else if (++head_ * 2 > list_.size()) {
                list_.erase(list_.begin(), begin());
                head_ = 0;
            }
        }

    private:
        std::vector<Collider2D*> list_;
        size_t head_ = 0;  // the entries before it have left
    };
    struct StaticTree {
        const Object* root = nullptr;
        uint64_t seen = 0;
        TreeList colliders;
    };
    std::vector<StaticTree> trees_;
    std::unordered_map<const Object*, size_t> treeOf_;
    bool treesMoved_ = false;  // a tree came, went or lost its first collider: resort
    std::vector<Collider2D*> watched_;
    bool joining_ = false;      // in a full pass's regrouping: leaving the watched list is swept up after
    bool watchedLeft_ = false;
    std::vector<Collider2D*> dirty_;       // looked at in the next full pass
    std::vector<Collider2D*> candidates_;  // the present full pass's
    std::vector<ObjectRef> newBodies_;     // bodies that joined or were made: their colliders may be theirs now
    bool regroup_ = true;
    bool steady_ = false;  // in a step's sync that is no full pass (see Sync)
    uint64_t colliderWrites_ = 0;
    uint64_t groupedStructure_ = 0, groupedLayers_ = 0, groupedWrites_ = 0, groupedParents_ = 0;

    std::deque<PairEvent> queue_;
    std::vector<TriggerPair> pairs_;  // in the order they began; ended ones wait to be swept out
    std::unordered_map<const b2Contact*, size_t> pairByContact_;
    size_t endedPairs_ = 0;
    std::vector<b2Fixture*> found_;
    mutable std::vector<ClassKind> classes_;  // see KindOf
};

}  // namespace platform
