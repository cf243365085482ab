#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <typeinfo>

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Fault.h"
#include "platform/engine/Object.h"
#include "platform/engine/ValueText.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactRecorder.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

namespace {

// Box2D's polygon mass code needs an area above its epsilon, so tiny boxes are kept
// at least this large (half extents, world units).
constexpr float kMinHalfExtent = 0.0005f;
// Outline changes smaller than this do not touch the broad phase.
constexpr float kPlacementTolerance = 1e-5f;
constexpr float kPi = 3.14159265358979f;

// Box2D finds a fixture to destroy by walking its body's list from the newest, and
// an unload removes the shared static body's fixtures oldest first, so each walk went
// through nearly the whole list. The links are private; naming them in an explicit
// instantiation is the one way the language leaves to reach them without a layout guess.
template <class Tag, typename Tag::Type Member>
struct Reach {
    friend typename Tag::Type Link(Tag) { return Member; }
};
struct NextFixture {
    using Type = b2Fixture* b2Fixture::*;
    friend Type Link(NextFixture);
};
struct FirstFixture {
    using Type = b2Fixture* b2Body::*;
    friend Type Link(FirstFixture);
};
template struct Reach<NextFixture, &b2Fixture::m_next>;
template struct Reach<FirstFixture, &b2Body::m_fixtureList>;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Changes whenever the object's transform or an ancestor's is written.
uint64_t ChainKey(const Object& o) {
    uint64_t key = 0;
    for (const Object* p = &o; p; p = p->Parent()) key += p->TransformVersion();
    return key;
}

// The same, and the chain's root, in one walk.
uint64_t ChainKey(const Object& o, const Object*& root) {
    const Object* p = &o;
    uint64_t key = p->TransformVersion();
    for (const Object* up = p->Parent(); up; up = up->Parent()) {
        p = up;
        key += p->TransformVersion();
    }
    root = p;
    return key;
}

// The angle about z of a rotation that may also hold a half turn about the vertical
// axis (a fighter facing left): read from the local up axis, which that turn keeps.
float ZAngle(const glm::quat& q) {
    // q * (0, 1, 0), spelled out: this runs for every turning body every step.
    float upX = 2.0f * (q.x * q.y - q.w * q.z);
    float upY = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    return std::atan2(-upX, upY);
}

b2BodyType ToBox2D(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Where a collider's outline sits in the frame of the body transform xf.
bool Place(const Collider2D& c, const ColliderShape& s, const b2Transform& xf, ColliderPlacement& out) {
    glm::mat4 m = c.GetObject().WorldMatrix();
    glm::vec2 axisX(m[0][0], m[0][1]), axisY(m[1][0], m[1][1]);
    glm::vec4 centre = m * glm::vec4(s.offset.x, s.offset.y, 0.0f, 1.0f);
    b2Vec2 local = b2MulT(xf, b2Vec2(centre.x, centre.y));
    out.centre = {local.x, local.y};
    float sx = glm::length(axisX), sy = glm::length(axisY);
    if (s.kind == ColliderShape::Kind::Box) {
        out.halfExtents = {std::max(kMinHalfExtent, sx * s.size.x * 0.5f), std::max(kMinHalfExtent, sy * s.size.y * 0.5f)};
        float a = std::atan2(axisX.y, axisX.x) - xf.q.GetAngle();
        out.angle = a - kPi * std::round(a / kPi);  // a box looks the same after a half turn
        out.radius = 0;
    } else {
        out.halfExtents = {0, 0};
        out.angle = 0;
        out.radius = std::max(kMinHalfExtent, s.radius * std::max(sx, sy));
    }
    return Finite(out.centre) && Finite(out.halfExtents) && std::isfinite(out.angle) && std::isfinite(out.radius);
}

bool Near(const ColliderPlacement& a, const ColliderPlacement& b) {
    auto near = [](float x, float y) { return std::abs(x - y) <= kPlacementTolerance; };
    return near(a.centre.x, b.centre.x) && near(a.centre.y, b.centre.y) && near(a.halfExtents.x, b.halfExtents.x) &&
           near(a.halfExtents.y, b.halfExtents.y) && near(a.angle, b.angle) && near(a.radius, b.radius);
}

void Shape(const ColliderShape::Kind kind, const ColliderPlacement& p, b2Shape& shape) {
    if (kind == ColliderShape::Kind::Box) {
        static_cast<b2PolygonShape&>(shape).SetAsBox(p.halfExtents.x, p.halfExtents.y, b2Vec2(p.centre.x, p.centre.y),
                                                     p.angle);
    } else {
        auto& circle = static_cast<b2CircleShape&>(shape);
        circle.m_p.Set(p.centre.x, p.centre.y);
        circle.m_radius = p.radius;
    }
}

glm::vec2 Midpoint(const b2Fixture* a, const b2Fixture* b) {
    if (!a->GetBody()->IsEnabled() || !b->GetBody()->IsEnabled()) return {0, 0};
    b2Vec2 m = 0.5f * (a->GetAABB(0).GetCenter() + b->GetAABB(0).GetCenter());
    return {m.x, m.y};
}

const char* LogName(Engine::Report kind) {
    switch (kind) {
        case Engine::Report::ContactBegin: return "contact-begin ";
        case Engine::Report::ContactEnd: return "contact-end ";
        case Engine::Report::TriggerBegin: return "trigger-begin ";
        case Engine::Report::TriggerEnd: return "trigger-end ";
        case Engine::Report::TriggerStay: break;
    }
    return "trigger-stay ";
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    Content& content = engine.GetContent();
    const Json& settings = content.Settings();
    glm::vec2 gravity{0.0f, -9.81f};
    if (settings.is_object() && settings.contains("gravity")) {
        const Json& g = settings["gravity"];
        if (g.is_array() && g.size() == 2 && g[0].is_number() && g[1].is_number())
            gravity = {g[0].get<float>(), g[1].get<float>()};
        else
            engine.ReportFault("content/settings.json: gravity: expected a pair of reals, found " + JsonKindName(g));
    }
    std::vector<std::string> problems;
    matrix_ = CollisionMatrix::FromSettings(settings, content.LayerNames(), problems);
    for (auto& p : problems) engine.ReportFault(p);

    recorder_ = std::make_unique<ContactRecorder>(*this);
    world_ = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    world_->SetContactListener(recorder_.get());
    b2BodyDef def;
    def.type = b2_staticBody;
    staticBody_ = world_->CreateBody(&def);

    engine.Provide<PhysicsWorld>(this);
    engine.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world forget it; Box2D frees its own objects.
    for (Rigidbody2D* b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
        b->attached_.clear();
        b->wanting_.clear();
    }
    for (Collider2D* c : colliders_) {
        if (!c) continue;
        c->world_ = nullptr;
        c->fixture_ = nullptr;
        c->owner_ = nullptr;
        c->wantOwner_ = nullptr;
    }
    if (engine_.Find<PhysicsWorld>() == this) engine_.Provide<PhysicsWorld>(nullptr);
    world_->SetContactListener(nullptr);
    world_.reset();
}

// ---- settings ----

glm::vec2 PhysicsWorld::Gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
    if (!Finite(gravity)) throw Fault("gravity " + FormatVec(gravity) + " is not finite");
    world_->SetGravity(b2Vec2(gravity.x, gravity.y));
    // Sleeping bodies would not notice.
    for (Rigidbody2D* b : bodies_)
        if (b->body_) b->body_->SetAwake(true);
}

void PhysicsWorld::SetMatrix(const CollisionMatrix& matrix) {
    matrix_ = matrix;
    for (Collider2D* c : colliders_) {
        if (!c || !c->fixture_) continue;
        b2Filter filter = c->fixture_->GetFilterData();
        filter.maskBits = matrix_.Mask(CollisionMatrix::ValidLayer(c->appliedLayer_) ? c->appliedLayer_ : 0);
        c->fixture_->SetFilterData(filter);
        c->fixture_->GetBody()->SetAwake(true);
    }
}

// ---- joining and leaving ----

void PhysicsWorld::AddBody(Rigidbody2D& body) {
    if (body.world_) return;
    body.world_ = this;
    bodies_.push_back(&body);
    newBodies_.emplace_back(&body.GetObject());
    ownersDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body) {
    if (body.world_ != this) return;
    if (body.body_) {
        b2Vec2 v = body.body_->GetLinearVelocity();
        body.heldVelocity_ = {v.x, v.y};
        body.heldAngularVelocity_ = body.body_->GetAngularVelocity();
        // Box2D reports the end of every touching contact here; the colliders still
        // name this body while it does.
        world_->DestroyBody(body.body_);
        for (Collider2D* c : body.attached_) {
            c->fixture_ = nullptr;
            c->owner_ = nullptr;
            c->needOwner_ = true;
            MarkDirty(*c);
        }
        body.attached_.clear();
        body.body_ = nullptr;
    }
    for (Collider2D* c : body.wanting_) {
        c->wantOwner_ = nullptr;
        c->needOwner_ = true;
        MarkDirty(*c);
    }
    body.wanting_.clear();
    std::erase(bodies_, &body);
    std::erase(massQueue_, &body);
    body.massDirty_ = false;
    body.world_ = nullptr;
    ownersDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
    if (collider.world_) return;
    collider.world_ = this;
    collider.order_ = ++nextOrder_;
    SetWant(collider, nullptr);
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
    regroup_ = true;
    ownersDirty_ = true;
    collider.needOwner_ = true;
    MarkDirty(collider);
    // Told at once; the fixture itself is made before the next step or query.
    std::string problem = collider.Problem();
    if (!problem.empty()) Refuse(collider, problem);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider) {
    if (collider.world_ != this) return;
    if (collider.fixture_) DestroyFixture(collider);
    colliders_[collider.slot_] = nullptr;
    if (++holes_ > 64 && holes_ * 2 > colliders_.size()) {
        std::erase(colliders_, nullptr);
        for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
        holes_ = 0;
    }
    Leave(collider);
    if (collider.dirty_) std::erase(dirty_, &collider);
    collider.dirty_ = false;
    collider.needOwner_ = false;
    regroup_ = true;
    collider.world_ = nullptr;
    SetWant(collider, nullptr);
}

void PhysicsWorld::ColliderWritten(Collider2D& collider) {
    ++colliderWrites_;
    MarkDirty(collider);
}

void PhysicsWorld::LayerWritten(Collider2D& collider) { MarkDirty(collider); }

void PhysicsWorld::MarkDirty(Collider2D& collider) {
    if (collider.dirty_) return;
    collider.dirty_ = true;
    dirty_.push_back(&collider);
}

void PhysicsWorld::SetWant(Collider2D& collider, Rigidbody2D* body) {
    if (collider.wantOwner_ == body) return;
    if (collider.wantOwner_) std::erase(collider.wantOwner_->wanting_, &collider);
    collider.wantOwner_ = body;
    if (body) body->wanting_.push_back(&collider);
}

void PhysicsWorld::Refuse(Collider2D& collider, const std::string& problem) {
    if (problem == collider.refused_) return;
    collider.refused_ = problem;
    Fault fault(collider.TypeName() + " on " + collider.GetObject().Name() + ": " + problem + "; it does not collide");
    engine_.ReportFault(fault.what());
}

// ---- keeping Box2D up to date ----

const PhysicsWorld::ClassKind& PhysicsWorld::KindOf(const Component& component) const {
    // Every component of one class is a collider (or a body) or none is: the casts are
    // made once a class. Finding owners walks dozens of components per collider.
    const std::type_info& type = typeid(component);
    for (const ClassKind& kind : classes_)
        if (*kind.type == type) return kind;
    classes_.push_back({&type, dynamic_cast<const Collider2D*>(&component) != nullptr,
                        dynamic_cast<const Rigidbody2D*>(&component) != nullptr});
    return classes_.back();
}

Collider2D* PhysicsWorld::AsCollider(Component& component) const {
    return KindOf(component).collider ? static_cast<Collider2D*>(&component) : nullptr;
}

Rigidbody2D* PhysicsWorld::FindOwner(Collider2D& collider) const {
    // The nearest body on the object or above it (GetComponentInParent, cast once a class).
    for (const Object* o = &collider.GetObject(); o; o = o->Parent())
        for (auto& component : o->Components())
            if (KindOf(*component).body) {
                auto* rb = static_cast<Rigidbody2D*>(component.get());
                return rb->world_ == this ? rb : nullptr;
            }
    return nullptr;
}

void PhysicsWorld::Sync() {
    for (Rigidbody2D* b : bodies_) SyncBody(*b);
    FindOwners();
    if (regroup_ || groupedStructure_ != engine_.StructureVersion() || groupedLayers_ != engine_.LayerVersion() ||
        groupedWrites_ != colliderWrites_ || groupedParents_ != engine_.ParentVersion()) {
        FullPass();
    } else {
        // No object, component, parent or layer changed since the last full pass: every
        // collider still wants the owner that pass found for it.
        steady_ = true;
        for (Collider2D* c : watched_) SyncCollider(*c);
        for (StaticTree& tree : trees_) {
            if (tree.colliders.empty()) continue;
            const uint64_t version = tree.root->TreeVersion();
            if (version == tree.seen) continue;
            tree.seen = version;
            for (Collider2D* c : tree.colliders) SyncCollider(*c);
        }
        steady_ = false;
    }
    for (Rigidbody2D* b : massQueue_)
        if (b->massDirty_) ApplyMass(*b);
    massQueue_.clear();
}

void PhysicsWorld::FindOwners() {
    if (!ownersDirty_) return;
    ownersDirty_ = false;
    regroup_ = true;
    if (groupedParents_ != engine_.ParentVersion()) {
        // Colliders may hang below other bodies now: every one looks again.
        for (Collider2D* c : colliders_)
            if (c) SetWant(*c, FindOwner(*c));
    } else {
        // Only colliders below a body that came, or whose body went, can belong elsewhere.
        for (const ObjectRef& ref : newBodies_) {
            Object* root = ref.Get();
            if (!root) continue;
            std::vector<Object*> open{root};
            while (!open.empty()) {
                Object* o = open.back();
                open.pop_back();
                for (auto& component : o->Components())
                    if (auto* c = AsCollider(*component); c && c->world_ == this) {
                        SetWant(*c, FindOwner(*c));
                        MarkDirty(*c);
                    }
                for (auto& child : o->Children()) open.push_back(child.get());
            }
        }
        for (Collider2D* c : dirty_)
            if (c->needOwner_) SetWant(*c, FindOwner(*c));
    }
    for (Collider2D* c : dirty_) c->needOwner_ = false;
    newBodies_.clear();
}

void PhysicsWorld::FullPass() {
    groupedStructure_ = engine_.StructureVersion();
    groupedLayers_ = engine_.LayerVersion();
    groupedWrites_ = colliderWrites_;
    regroup_ = false;
    if (groupedParents_ != engine_.ParentVersion()) {
        groupedParents_ = engine_.ParentVersion();
        for (Collider2D* c : dirty_) c->dirty_ = false;
        dirty_.clear();
        for (Collider2D* c : colliders_)
            if (c) SyncCollider(*c);
        Regroup();
        return;
    }
    // The colliders a look at every one would change, in the order they joined: the
    // others stand as they were last looked at.
    // The watched list and each tree's are kept in that order already: they are merged in,
    // and only the written ones are sorted (after a scene load, hundreds of each).
    candidates_ = watched_;
    const auto merge = [this](size_t from) {
        if (from == 0 || from == candidates_.size()) return;
        const auto middle = candidates_.begin() + static_cast<std::ptrdiff_t>(from);
        if (Earlier(*(middle - 1), *middle)) return;  // already in order
        std::inplace_merge(candidates_.begin(), middle, candidates_.end(), Earlier);
    };
    size_t from = candidates_.size();
    for (Collider2D* c : dirty_) {
        c->dirty_ = false;
        candidates_.push_back(c);
    }
    dirty_.clear();
    std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(from), candidates_.end(), Earlier);
    merge(from);
    for (StaticTree& tree : trees_) {
        if (tree.colliders.empty()) continue;
        const uint64_t version = tree.root->TreeVersion();
        if (version == tree.seen) continue;
        tree.seen = version;
        from = candidates_.size();
        candidates_.insert(candidates_.end(), tree.colliders.begin(), tree.colliders.end());
        merge(from);
    }
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    for (Collider2D* c : candidates_) SyncCollider(*c);
    // Those that leave the watched list (hundreds, after a scene load) are swept out at once.
    joining_ = true;
    for (Collider2D* c : candidates_) Join(*c);
    joining_ = false;
    if (watchedLeft_) {
        std::erase_if(watched_, [](const Collider2D* c) { return c->group_ != Collider2D::Group::Watched; });
        watchedLeft_ = false;
    }
    candidates_.clear();
    if (treesMoved_) SortTrees();
}

bool PhysicsWorld::Earlier(const Collider2D* a, const Collider2D* b) { return a->order_ < b->order_; }

void PhysicsWorld::Leave(Collider2D& c) {
    if (c.group_ == Collider2D::Group::Watched) {
        if (joining_) {
            watchedLeft_ = true;  // stays listed, in order, until the pass sweeps it out
        } else {
            auto at = std::lower_bound(watched_.begin(), watched_.end(), &c, Earlier);
            if (at != watched_.end() && *at == &c) watched_.erase(at);
        }
    } else if (c.group_ == Collider2D::Group::Tree) {
        auto found = treeOf_.find(c.groupRoot_);
        if (found != treeOf_.end()) {
            auto& list = trees_[found->second].colliders;
            auto at = std::lower_bound(list.begin(), list.end(), &c, Earlier);
            if (at != list.end() && *at == &c) {
                if (at == list.begin()) treesMoved_ = true;
                list.erase(at);
            }
        }
    }
    c.group_ = Collider2D::Group::None;
    c.groupRoot_ = nullptr;
}

void PhysicsWorld::Join(Collider2D& c) {
    const bool watch = !c.fixture_ || c.owner_ || c.wantOwner_ || !c.seenRoot_;
    if (watch ? c.group_ == Collider2D::Group::Watched
              : c.group_ == Collider2D::Group::Tree && c.groupRoot_ == c.seenRoot_)
        return;
    Leave(c);
    if (watch) {
        auto at = std::lower_bound(watched_.begin(), watched_.end(), &c, Earlier);
        if (at == watched_.end() || *at != &c) watched_.insert(at, &c);  // (it may be listed still, see Leave)
        c.group_ = Collider2D::Group::Watched;
        return;
    }
    auto [found, added] = treeOf_.try_emplace(c.seenRoot_, trees_.size());
    if (added) trees_.push_back({c.seenRoot_, 0, {}});
    StaticTree& tree = trees_[found->second];
    if (tree.colliders.empty()) tree.seen = c.seenRoot_->TreeVersion();
    auto at = std::lower_bound(tree.colliders.begin(), tree.colliders.end(), &c, Earlier);
    if (at == tree.colliders.begin()) treesMoved_ = true;
    tree.colliders.insert(at, &c);
    c.group_ = Collider2D::Group::Tree;
    c.groupRoot_ = c.seenRoot_;
}

void PhysicsWorld::SortTrees() {
    treesMoved_ = false;
    std::erase_if(trees_, [](const StaticTree& t) { return t.colliders.empty(); });
    std::sort(trees_.begin(), trees_.end(),
              [](const StaticTree& a, const StaticTree& b) { return Earlier(a.colliders.front(), b.colliders.front()); });
    treeOf_.clear();
    for (size_t i = 0; i < trees_.size(); ++i) treeOf_[trees_[i].root] = i;
}

void PhysicsWorld::Regroup() {
    trees_.clear();
    treeOf_.clear();
    watched_.clear();
    for (Collider2D* c : colliders_) {
        if (!c) continue;
        c->group_ = Collider2D::Group::None;
        c->groupRoot_ = nullptr;
        Join(*c);
    }
    SortTrees();
}

void PhysicsWorld::MarkMassDirty(Rigidbody2D& body) {
    if (body.massDirty_) return;
    body.massDirty_ = true;
    massQueue_.push_back(&body);
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    Object& o = rb.GetObject();
    glm::vec3 p = o.Position();
    float angle = ZAngle(o.Rotation());
    b2BodyDef def;
    def.type = ToBox2D(rb.bodyType);
    if (Finite(glm::vec2(p)) && std::isfinite(angle)) {
        def.position.Set(p.x, p.y);
        def.angle = angle;
    } else {
        engine_.ReportFault("Rigidbody2D on " + o.Name() + ": position " + FormatVec(p) + " is not finite; the body starts at 0");
    }
    if (Finite(rb.heldVelocity_)) def.linearVelocity.Set(rb.heldVelocity_.x, rb.heldVelocity_.y);
    def.angularVelocity = FiniteOr(rb.heldAngularVelocity_, 0);
    def.gravityScale = FiniteOr(rb.gravityScale, 0);
    def.linearDamping = NonNegative(rb.linearDamping);
    def.angularDamping = NonNegative(rb.angularDamping);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    rb.appliedType_ = rb.bodyType;
    rb.appliedGravityScale_ = rb.gravityScale;
    rb.appliedLinearDamping_ = rb.linearDamping;
    rb.appliedAngularDamping_ = rb.angularDamping;
    rb.key_ = ChainKey(o);
    rb.lastPosition_ = {def.position.x, def.position.y};
    rb.lastAngle_ = def.angle;
    MarkMassDirty(rb);
    ownersDirty_ = true;  // colliders below it now belong to it
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    if (!rb.body_) {
        CreateBody(rb);
        return;
    }
    b2Body& body = *rb.body_;
    // Fields written directly (scene data, the runner) take effect here.
    if (rb.bodyType != rb.appliedType_) {
        body.SetType(ToBox2D(rb.bodyType));
        rb.appliedType_ = rb.bodyType;
        MarkMassDirty(rb);
    }
    if (rb.gravityScale != rb.appliedGravityScale_ && !(std::isnan(rb.gravityScale) && std::isnan(rb.appliedGravityScale_))) {
        body.SetGravityScale(FiniteOr(rb.gravityScale, 0));
        body.SetAwake(true);
        rb.appliedGravityScale_ = rb.gravityScale;
    }
    if (rb.linearDamping != rb.appliedLinearDamping_ || rb.angularDamping != rb.appliedAngularDamping_) {
        body.SetLinearDamping(NonNegative(rb.linearDamping));
        body.SetAngularDamping(NonNegative(rb.angularDamping));
        rb.appliedLinearDamping_ = rb.linearDamping;
        rb.appliedAngularDamping_ = rb.angularDamping;
    }
    if (rb.mass != rb.appliedMass_ || rb.inertia != rb.appliedInertia_ || rb.freezeRotation != rb.appliedFreeze_)
        MarkMassDirty(rb);
    // Code moved the object (or an ancestor): the body follows before the step.
    uint64_t key = ChainKey(rb.GetObject());
    if (key == rb.key_) return;
    rb.key_ = key;
    Object& o = rb.GetObject();
    glm::vec3 p = o.Position();
    float angle = ZAngle(o.Rotation());
    if (!Finite(glm::vec2(p)) || !std::isfinite(angle)) {
        engine_.ReportFault("Rigidbody2D on " + o.Name() + ": position " + FormatVec(p) + " is not finite; the body stays");
        return;
    }
    body.SetTransform(b2Vec2(p.x, p.y), angle);
    body.SetAwake(true);  // SetTransform alone leaves a sleeping body asleep, blind to new overlaps
    rb.lastPosition_ = {p.x, p.y};
    rb.lastAngle_ = angle;
}

uint16_t PhysicsWorld::CategoryOf(Collider2D& c) {
    int layer = c.GetObject().Layer();
    c.appliedLayer_ = layer;
    if (CollisionMatrix::ValidLayer(layer)) return static_cast<uint16_t>(1u << layer);
    engine_.ReportFault(c.TypeName() + " on " + c.GetObject().Name() + ": layer " + std::to_string(layer) +
                        " cannot collide (only layers 0 to " + std::to_string(CollisionMatrix::kMaxLayers - 1) +
                        " can); it collides as layer 0");
    return 1u;
}

void PhysicsWorld::CreateFixture(Collider2D& c) {
    std::string problem = c.Problem();
    if (!problem.empty()) {
        Refuse(c, problem);
        return;
    }
    Rigidbody2D* owner = c.wantOwner_ && c.wantOwner_->body_ ? c.wantOwner_ : nullptr;
    b2Body* body = owner ? owner->body_ : staticBody_;
    ColliderShape shape = c.Shape();
    ColliderPlacement placed;
    if (!Place(c, shape, body->GetTransform(), placed)) {
        Refuse(c, "its transform is not finite");
        return;
    }
    c.refused_.clear();
    b2PolygonShape box;
    b2CircleShape circle;
    b2Shape& outline = shape.kind == ColliderShape::Kind::Box ? static_cast<b2Shape&>(box) : circle;
    Shape(shape.kind, placed, outline);

    b2FixtureDef def;
    def.shape = &outline;
    def.density = 0;  // masses are set per body; a density would reset them
    def.friction = NonNegative(c.friction);
    def.restitution = NonNegative(c.bounciness);
    def.isSensor = c.isTrigger;
    def.filter.categoryBits = CategoryOf(c);
    def.filter.maskBits = matrix_.Mask(CollisionMatrix::ValidLayer(c.appliedLayer_) ? c.appliedLayer_ : 0);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
    if (body == staticBody_) {
        CountShared(*c.fixture_, 1);
        // The new fixture heads the list, before the one that headed it.
        c.newer_ = nullptr;
        if (b2Fixture* older = c.fixture_->GetNext()) ColliderOf(older)->newer_ = &c;
    }
    regroup_ = true;
    MarkDirty(c);
    c.owner_ = owner;
    c.applied_ = shape;
    c.placed_ = placed;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedFriction_ = c.friction;
    c.appliedBounciness_ = c.bounciness;
    c.key_ = ChainKey(c.GetObject());
    if (owner) {
        owner->attached_.push_back(&c);
        MarkMassDirty(*owner);
        body->SetAwake(true);
    }
    WakeAround(*c.fixture_);
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    b2Body* body = c.fixture_->GetBody();
    Rigidbody2D* owner = c.owner_;
    if (body == staticBody_) {
        CountShared(*c.fixture_, -1);
        ToListHead(c);
    }
    // Box2D reports the end of its touching contacts here.
    body->DestroyFixture(c.fixture_);
    regroup_ = true;
    MarkDirty(c);
    c.fixture_ = nullptr;
    c.owner_ = nullptr;
    if (owner) {
        std::erase(owner->attached_, &c);
        ApplyMass(*owner);  // Box2D reset it as the fixture went
    }
}

void PhysicsWorld::ToListHead(Collider2D& c) {
    // Unlinked where it is and put first, Box2D's walk finds the fixture at once and
    // leaves the others in the order an unlink in place would. Nothing else changes:
    // the contacts, proxies and memory go as before and in the same order.
    b2Fixture* f = c.fixture_;
    b2Fixture* older = f->GetNext();
    Collider2D* newer = c.newer_;
    if (older) ColliderOf(older)->newer_ = newer;
    c.newer_ = nullptr;
    if (!newer) return;  // it heads the list already
    b2Fixture*& head = staticBody_->*Link(FirstFixture{});
    newer->fixture_->*Link(NextFixture{}) = older;
    f->*Link(NextFixture{}) = head;
    head = f;
}

void PhysicsWorld::WakeAround(b2Fixture& fixture) {
    // A sleeping body does not look for new contacts; one that a new or grown collider
    // now overlaps must. Exactly the bodies a query of the broad phase would reach are
    // woken, without walking the static fixtures that fill it (waking one does nothing).
    if (!fixture.GetBody()->IsEnabled()) return;
    const b2AABB& box = fixture.GetAABB(0);
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (b2TestOverlap(FatBox(*f), box)) {
                b->SetAwake(true);
                break;
            }
    }
}

const b2AABB& PhysicsWorld::FatBox(const b2Fixture& fixture) const {
    // Box2D hands out a fixture's proxy only through its box, the proxy's first member.
    const auto* proxy = reinterpret_cast<const b2FixtureProxy*>(&fixture.GetAABB(0));
    return world_->GetContactManager().m_broadPhase.GetFatAABB(proxy->proxyId);
}

void PhysicsWorld::CountShared(const b2Fixture& fixture, int change) {
    sharedByCategory_[static_cast<size_t>(std::countr_zero(fixture.GetFilterData().categoryBits)) & 15u] += change;
}

bool PhysicsWorld::SharedMayMatch(LayerMask mask) const {
    // Category 1 is layer 0, and any layer that cannot collide (whose bit may be above 15).
    if (sharedByCategory_[0] > 0 && (mask.bits & 0xFFFF0001u)) return true;
    for (int layer = 1; layer < 16; ++layer)
        if (sharedByCategory_[static_cast<size_t>(layer)] > 0 && mask.Contains(layer)) return true;
    return false;
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
    if (c.fixture_ && c.wantOwner_ != c.owner_) {
        // (A fixture's owner always has its body; a wanted one may not have it yet.)
        Rigidbody2D* want = c.wantOwner_ && c.wantOwner_->body_ ? c.wantOwner_ : nullptr;
        if (want != c.owner_) DestroyFixture(c);
    }
    if (c.fixture_ && c.isTrigger != c.appliedTrigger_) DestroyFixture(c);
    if (!c.fixture_) {
        CreateFixture(c);
        return;
    }
    const Object& object = c.GetObject();
    const uint64_t structure = engine_.StructureVersion();
    const bool still = c.seenRoot_ && c.seenStructure_ == structure && c.seenRoot_->TreeVersion() == c.seenTree_;
    uint64_t key = c.key_;
    if (!still) {
        key = ChainKey(object, c.seenRoot_);
        c.seenTree_ = c.seenRoot_->TreeVersion();
        c.seenStructure_ = structure;
    }
    ColliderShape shape = c.Shape();
    if (key != c.key_ || !(shape == c.applied_)) {
        if (key != c.key_ && !steady_) {
            // Moved, maybe to another parent: it may belong to another body now.
            Rigidbody2D* owner = FindOwner(c);
            if (owner != c.wantOwner_) {
                SetWant(c, owner);
                DestroyFixture(c);
                CreateFixture(c);
                return;
            }
        }
        std::string problem = c.Problem();
        if (!problem.empty()) {
            DestroyFixture(c);
            Refuse(c, problem);
            return;
        }
        b2Body* body = c.fixture_->GetBody();
        ColliderPlacement placed;
        if (!Place(c, shape, body->GetTransform(), placed)) {
            DestroyFixture(c);
            Refuse(c, "its transform is not finite");
            return;
        }
        c.key_ = key;
        c.applied_ = shape;
        if (!Near(placed, c.placed_)) {
            // Reshaped in place, so that overlaps it keeps do not end and begin again. What
            // rested on it where it was wakes too, or it would go on resting on nothing.
            WakeAround(*c.fixture_);
            c.placed_ = placed;
            Shape(shape.kind, placed, *c.fixture_->GetShape());
            body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
            body->SetAwake(true);
            WakeAround(*c.fixture_);
            if (c.owner_ && c.owner_->inertia < 0) MarkMassDirty(*c.owner_);
        }
    }
    if (c.seenLayers_ != engine_.LayerVersion() && c.GetObject().Layer() != c.appliedLayer_) {
        const bool shared = c.fixture_->GetBody() == staticBody_;
        if (shared) CountShared(*c.fixture_, -1);
        b2Filter filter = c.fixture_->GetFilterData();
        filter.categoryBits = CategoryOf(c);
        filter.maskBits = matrix_.Mask(CollisionMatrix::ValidLayer(c.appliedLayer_) ? c.appliedLayer_ : 0);
        c.fixture_->SetFilterData(filter);
        if (shared) CountShared(*c.fixture_, 1);
        c.fixture_->GetBody()->SetAwake(true);
        WakeAround(*c.fixture_);
    }
    c.seenLayers_ = engine_.LayerVersion();
    if (c.friction != c.appliedFriction_ || c.bounciness != c.appliedBounciness_) {
        c.fixture_->SetFriction(NonNegative(c.friction));
        c.fixture_->SetRestitution(NonNegative(c.bounciness));
        c.appliedFriction_ = c.friction;
        c.appliedBounciness_ = c.bounciness;
    }
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    rb.massDirty_ = false;
    rb.appliedMass_ = rb.mass;
    rb.appliedInertia_ = rb.inertia;
    rb.appliedFreeze_ = rb.freezeRotation;
    if (!rb.body_ || rb.body_->GetType() != b2_dynamicBody) return;
    b2MassData data;
    data.mass = std::isfinite(rb.mass) && rb.mass > 0 ? rb.mass : 1.0f;
    data.center.SetZero();  // impulses act at the object's own position
    float inertia = 0;
    if (rb.freezeRotation || rb.inertia == 0) {
        inertia = 0;
    } else if (rb.inertia > 0) {
        inertia = std::isfinite(rb.inertia) ? rb.inertia : 0;
    } else {
        // From the solid outlines, the mass spread evenly over their area.
        float area = 0, unit = 0;
        for (Collider2D* c : rb.attached_) {
            if (c->isTrigger || !c->fixture_) continue;
            b2MassData m;
            c->fixture_->GetShape()->ComputeMass(&m, 1.0f);
            area += m.mass;
            unit += m.I;
        }
        inertia = area > 0 ? data.mass * unit / area : 0;
    }
    data.I = inertia;
    rb.body_->SetFixedRotation(inertia <= 0);
    rb.body_->SetMassData(&data);
}

// ---- the step ----

void PhysicsWorld::FixedStep(float deltaTime) {
    ++steps_;
    Sync();
    world_->Step(deltaTime, kVelocityIterations, kPositionIterations);
    WriteBack();
    Deliver();
}

void PhysicsWorld::BeforeRemovals() { DeliverQueue(); }

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        b2Vec2 p = body->GetPosition();
        float angle = body->GetAngle();
        bool moved = p.x != rb->lastPosition_.x || p.y != rb->lastPosition_.y;
        bool turned = angle != rb->lastAngle_;
        if (!moved && !turned) continue;
        Object& o = rb->GetObject();
        uint64_t before = o.TransformVersion();
        if (moved) o.SetPosition(glm::vec3(p.x, p.y, o.Position().z));
        if (turned) {
            // Only the angle about z changes; a half turn about y (facing left) stays.
            glm::quat q = o.Rotation();
            o.SetRotation(glm::angleAxis(angle - ZAngle(q), glm::vec3(0, 0, 1)) * q);
        }
        // Our own write is no move by code, and leaves the outlines on the body as they were.
        uint64_t bump = o.TransformVersion() - before;
        rb->key_ += bump;
        for (Collider2D* c : rb->attached_) c->key_ += bump;
        rb->lastPosition_ = {p.x, p.y};
        rb->lastAngle_ = angle;
    }
}

bool PhysicsWorld::Busy() const {
    // A running fight: the rules move its bodies at any step, asleep in Box2D or not.
    if (engine_.TimeScale() <= 0) return false;
    for (Rigidbody2D* rb : bodies_)
        if (rb->body_ && rb->body_->GetType() != b2_staticBody && rb->body_->IsEnabled()) return true;
    return false;
}

// ---- queries ----

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(glm::vec2 centre, float radius, LayerMask mask) {
    std::vector<Collider2D*> result;
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0) return result;
    Sync();
    b2CircleShape circle;
    circle.m_p.Set(centre.x, centre.y);
    circle.m_radius = radius;
    b2AABB box;
    box.lowerBound.Set(centre.x - radius, centre.y - radius);
    box.upperBound.Set(centre.x + radius, centre.y + radius);
    struct Collect : b2QueryCallback {
        std::vector<b2Fixture*>* out = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            out->push_back(f);
            return true;
        }
    } collect;
    found_.clear();
    if (SharedMayMatch(mask)) {
        collect.out = &found_;
        world_->QueryAABB(&collect, box);
    } else {
        // Nothing on the shared static body can pass the mask (the ground's cells, for a
        // blow): the fixtures a query would find on the other bodies, without walking those.
        for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
            if (b == staticBody_ || !b->IsEnabled()) continue;
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (b2TestOverlap(FatBox(*f), box)) found_.push_back(f);
        }
    }
    b2Transform identity;
    identity.SetIdentity();
    // After the sync above a fixture's category is its object's layer: exactly for layers 1
    // to 15, while 1 also stands for one that cannot collide. So most of what the box finds
    // (buried ground cells within a blow's reach) is left out without a look at its object.
    const uint32_t outside = ~mask.bits & 0xFFFEu;
    for (b2Fixture* f : found_) {
        if (f->GetFilterData().categoryBits & outside) continue;
        Collider2D* c = ColliderOf(f);
        if (!c || !mask.Contains(c->GetObject().Layer())) continue;
        // The broad phase boxes are fattened; test the outlines themselves.
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) result.push_back(c);
    }
    std::sort(result.begin(), result.end(), [](Collider2D* a, Collider2D* b) { return a->order_ < b->order_; });
    return result;
}

// ---- reports ----

void PhysicsWorld::OnContactBegin(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    glm::vec2 point = Midpoint(fa, fb);
    if (!trigger) {
        int n = contact->GetManifold()->pointCount;
        if (n > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            b2Vec2 sum(0, 0);
            for (int i = 0; i < n; ++i) sum += wm.points[i];
            point = {sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
        }
    }
    // The collider that joined first is always partner A, whatever Box2D's order.
    if (a->order_ > b->order_) std::swap(a, b);
    PairEvent e = MakeEvent(trigger ? Engine::Report::TriggerBegin : Engine::Report::ContactBegin, *a, *b, point);
    if (trigger) {
        TriggerPair pair;
        pair.contact = contact;
        pair.hearA[0] = &a->GetObject();
        pair.hearA[1] = &a->BodyObject() != &a->GetObject() ? &a->BodyObject() : nullptr;
        pair.hearB[0] = &b->GetObject();
        pair.hearB[1] = &b->BodyObject() != &b->GetObject() ? &b->BodyObject() : nullptr;
        pair.toA = Contact{e.bObject, e.bBody, b, point};
        pair.toB = Contact{e.aObject, e.aBody, a, point};
        pairByContact_[contact] = pairs_.size();
        pairs_.push_back(std::move(pair));
    }
    queue_.push_back(std::move(e));
}

PhysicsWorld::PairEvent PhysicsWorld::MakeEvent(Engine::Report kind, Collider2D& a, Collider2D& b, glm::vec2 point) {
    PairEvent e;
    e.kind = kind;
    e.a = Ref<Collider2D>(&a);
    e.b = Ref<Collider2D>(&b);
    e.aObject = ObjectRef(&a.GetObject());
    e.aBody = ObjectRef(&a.BodyObject());
    e.bObject = ObjectRef(&b.GetObject());
    e.bBody = ObjectRef(&b.BodyObject());
    // The names are only for the event log, as they were when the pair began or ended.
    if (a.GetEngine().Logging()) {
        e.named = true;
        e.aName = a.GetObject().Name();
        e.bName = b.GetObject().Name();
    }
    e.point = point;
    return e;
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    bool trigger = fa->IsSensor() || fb->IsSensor();
    if (auto it = pairByContact_.find(contact); it != pairByContact_.end()) {
        trigger = true;
        pairs_[it->second].alive = false;
        ++endedPairs_;
        pairByContact_.erase(it);
    }
    if (!a || !b) return;
    if (a->order_ > b->order_) std::swap(a, b);
    PairEvent e = MakeEvent(trigger ? Engine::Report::TriggerEnd : Engine::Report::ContactEnd, *a, *b, Midpoint(fa, fb));
    queue_.push_back(std::move(e));
}

void PhysicsWorld::Deliver() {
    // Begins and ends in Box2D's order (with the ends that handlers cause after them),
    // then a stay for every trigger pair still overlapping.
    DeliverQueue();
    DeliverStays();
    DeliverQueue();
}

void PhysicsWorld::DeliverQueue() {
    while (!queue_.empty()) {
        PairEvent e = std::move(queue_.front());
        queue_.pop_front();
        DeliverEvent(e);
    }
}

void PhysicsWorld::Send(Object* to, Engine::Report kind, const Contact& contact) {
    if (to) engine_.SendReport(*to, kind, contact);
}

void PhysicsWorld::DeliverEvent(const PairEvent& e) {
    // A pair whose objects both went (a scene unload) has nobody left to tell.
    if (!e.aObject && !e.bObject) return;
    if (engine_.Logging()) {
        // (Logging switched on since the pair was queued: the names as they are now.)
        if (e.named) engine_.Log(LogName(e.kind) + e.aName + " " + e.bName);
        else engine_.Log(LogName(e.kind) + e.aObject.Name() + " " + e.bObject.Name());
    }
    auto tell = [&](const ObjectRef& self, const ObjectRef& selfBody, const ObjectRef& other, const ObjectRef& otherBody,
                    const Ref<Collider2D>& otherCollider) {
        Object* own = self.Get();
        Object* body = selfBody.Get();
        if (!own && !body) return;
        // One report for both hearers; the other collider is looked at again for the second,
        // since the first hearer's handler may have taken it away.
        Contact contact{other, otherBody, otherCollider.Get(), e.point};
        Send(own, e.kind, contact);
        if (body != own) {
            contact.otherCollider = otherCollider.Get();
            Send(body, e.kind, contact);
        }
    };
    tell(e.aObject, e.aBody, e.bObject, e.bBody, e.b);
    tell(e.bObject, e.bBody, e.aObject, e.aBody, e.a);
}

void PhysicsWorld::SweepPairs() {
    if (endedPairs_ == 0) return;
    size_t kept = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (!pairs_[i].alive) continue;
        if (kept != i) pairs_[kept] = std::move(pairs_[i]);
        ++kept;
    }
    pairs_.resize(kept);
    endedPairs_ = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) pairByContact_[pairs_[i].contact] = i;
}

void PhysicsWorld::DeliverStays() {
    SweepPairs();
    // Pairs only begin inside the step, so the list can only lose pairs (marked ended) meanwhile.
    // Stays tell the point of the begin: trigger reports promise no contact point.
    const size_t count = pairs_.size();
    for (size_t i = 0; i < count; ++i) {
        // A handler may end this very pair: check again before each partner.
        for (int target = 0; target < 4; ++target) {
            const TriggerPair& pair = pairs_[i];
            if (!pair.alive) break;
            Object* to = target < 2 ? pair.hearA[target] : pair.hearB[target - 2];
            if (to && !Engine::HearsNoStays(*to))
                engine_.SendReport(*to, Engine::Report::TriggerStay, target < 2 ? pair.toA : pair.toB);
        }
    }
}

}  // namespace platform
