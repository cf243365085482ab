#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/physics/ColliderPlacement.h"
#include "platform/physics/ColliderShape.h"

class b2Fixture;

namespace platform {

class PhysicsWorld;
class Rigidbody2D;

// What box and circle colliders share. A collider belongs to the nearest body on its
// object or above it; without one it is static. Its outline follows its object's world
// transform relative to that body (offset, scale, and the half turn that faces a
// fighter left, which mirrors it). Fields written directly by code are picked up before
// the next step on colliders with a body; a static one is looked at again only when its
// tree moves or OnFieldWritten tells it (scene data, the runner and clips do).
class Collider2D : public Component {
public:
    bool isTrigger = false;
    glm::vec2 offset{0.0f};
    float friction = 0.4f;
    float bounciness = 0.0f;

    ~Collider2D() override;

    // The outline in the object's own space.
    virtual ColliderShape Shape() const = 0;
    // Why the outline cannot be used ("size (0, 1) is not above zero"), or empty.
    virtual std::string Problem() const = 0;

    // The body carrying this collider, or nullptr when it is static or out of the world.
    Rigidbody2D* AttachedBody() const { return owner_; }
    // The object that receives the body's reports: the body's object, or this one.
    Object& BodyObject() const;
    // Whether the collider takes part in collisions now.
    bool InWorld() const { return fixture_ != nullptr; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnFieldWritten() override;
    void OnLayerChanged() override;

protected:
    template <class C>
    static void DescribeCommon(Schema<C>& s) {
        s.Field("isTrigger", static_cast<bool C::*>(&Collider2D::isTrigger))
            .Field("offset", static_cast<glm::vec2 C::*>(&Collider2D::offset))
            .Field("friction", static_cast<float C::*>(&Collider2D::friction))
            .Field("bounciness", static_cast<float C::*>(&Collider2D::bounciness));
        s.Property("inWorld", static_cast<bool (C::*)() const>(&Collider2D::InWorld));
    }

private:
    friend class PhysicsWorld;

    // Kept by the world while the collider is registered with it.
    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    Rigidbody2D* owner_ = nullptr;      // the body the fixture is on; nullptr on the shared static body
    // On the shared static body: the collider whose fixture is just before this one in
    // Box2D's list (the next newer one), or nullptr when this one heads it.
    Collider2D* newer_ = nullptr;
    Rigidbody2D* wantOwner_ = nullptr;  // the body it should be on, as of the last look
    uint64_t order_ = 0;                // when it joined the world: queries list colliders by it
    uint64_t key_ = 0;                  // transform versions of its object chain when last placed
    // What the key was last checked against: while the tree (and the scene's structure)
    // stands still, the chain cannot have moved.
    const Object* seenRoot_ = nullptr;
    uint64_t seenTree_ = 0;
    uint64_t seenStructure_ = 0;
    uint64_t seenLayers_ = 0;
    ColliderShape applied_;
    ColliderPlacement placed_;
    bool appliedTrigger_ = false;
    int appliedLayer_ = 0;
    float appliedFriction_ = 0;
    float appliedBounciness_ = 0;
    std::string refused_;  // the problem last reported, so it is told once
    // Where the world looks at it: every step (watched), or with its tree, and whether it
    // waits for a look at the next full pass (and for its owner to be found again).
    enum class Group : uint8_t { None, Watched, Tree };
    Group group_ = Group::None;
    const Object* groupRoot_ = nullptr;
    bool dirty_ = false;
    bool needOwner_ = false;
    size_t slot_ = 0;  // its place in the world's list
};

}  // namespace platform
