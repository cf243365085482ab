#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/physics/BodyType.h"

class b2Body;

namespace platform {

class Collider2D;
class PhysicsWorld;

// A body in the physics world. Each step writes its position and its angle about z back
// to its object; code that moves the object moves the body before the next step.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;               // 0 or less counts as 1
    float inertia = -1;           // below 0: from the colliders' outlines; 0: never turns
    bool freezeRotation = false;  // never turns, whatever the inertia
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;

    static void Describe(Schema<Rigidbody2D>& s) {
        s.Field("bodyType", &Rigidbody2D::bodyType)
            .Field("mass", &Rigidbody2D::mass)
            .Field("inertia", &Rigidbody2D::inertia)
            .Field("freezeRotation", &Rigidbody2D::freezeRotation)
            .Field("gravityScale", &Rigidbody2D::gravityScale)
            .Field("linearDamping", &Rigidbody2D::linearDamping)
            .Field("angularDamping", &Rigidbody2D::angularDamping);
        s.Property("velocity", &Rigidbody2D::Velocity, &Rigidbody2D::SetVelocity)
            .Property("angularVelocity", &Rigidbody2D::AngularVelocity, &Rigidbody2D::SetAngularVelocity)
            .Property("mass", &Rigidbody2D::Mass, &Rigidbody2D::SetMass)
            .Property("gravityScale", &Rigidbody2D::GravityScale, &Rigidbody2D::SetGravityScale)
            .Property("awake", &Rigidbody2D::IsAwake);
        s.Operation("AddImpulse", &Rigidbody2D::AddImpulse).Operation("ClearVelocity", &Rigidbody2D::ClearVelocity);
    }

    ~Rigidbody2D() override;

    // World units per second.
    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    void ClearVelocity();
    // Radians per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float radiansPerSecond);
    // An instant push through the centre: the velocity changes by impulse / mass.
    void AddImpulse(glm::vec2 impulse);

    // The mass the body moves with (1 where the field is 0 or less).
    float Mass() const;
    void SetMass(float value);
    // The rotational inertia in use; 0 when the body does not turn.
    float Inertia() const;
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float scale);
    void SetBodyType(BodyType type);

    bool InWorld() const { return body_ != nullptr; }
    bool IsAwake() const;
    void WakeUp();

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> attached_;  // colliders whose fixtures are on this body
    std::vector<Collider2D*> wanting_;   // colliders that were found to belong to it
    // Velocity kept while the body is out of the world, handed to it when it joins.
    glm::vec2 heldVelocity_{0.0f};
    float heldAngularVelocity_ = 0;
    // What was last handed to Box2D, to notice field changes.
    BodyType appliedType_ = BodyType::Dynamic;
    float appliedGravityScale_ = 1;
    float appliedMass_ = 1;
    float appliedInertia_ = -1;
    bool appliedFreeze_ = false;
    float appliedLinearDamping_ = 0;
    float appliedAngularDamping_ = 0;
    bool massDirty_ = false;
    uint64_t key_ = 0;  // transform versions of the object chain as of the last sync
    glm::vec2 lastPosition_{0.0f};
    float lastAngle_ = 0;
};

}  // namespace platform
