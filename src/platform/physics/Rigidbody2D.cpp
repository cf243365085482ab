/*
 * Reads and changes a body's motion through one interface whether or not it is in the physics
 * world. With a Box2D body present, velocity calls go straight to it; without one they use the
 * held fields. Activation asks the engine's PhysicsWorld to add the body, while deactivation and
 * destruction ask it to remove the body. Mass changes are passed on to that world.
 */
#include "platform/physics/Rigidbody2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// Zero, negative, NaN and infinite masses all become 1, so dividing by the result is defined: -3
// gives 1, 2.5 stays 2.5.
float EffectiveMass(float m) { return std::isfinite(m) && m > 0 ? m : 1.0f; }

void RequireFinite(const Rigidbody2D& rb, const char* what, glm::vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw Fault(std::string("Rigidbody2D on ") + rb.GetObject().Name() + ": " + what + " " + FormatVec(v) +
                    " is not finite");
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnActivated() {
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->AddBody(*this);
}

void Rigidbody2D::OnDeactivated() {
    if (world_) world_->RemoveBody(*this);
}

glm::vec2 Rigidbody2D::Velocity() const {
    if (!body_) return heldVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    RequireFinite(*this, "velocity", velocity);
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    else heldVelocity_ = velocity;
}

void Rigidbody2D::ClearVelocity() {
    SetVelocity({0, 0});
    SetAngularVelocity(0);
}

float Rigidbody2D::AngularVelocity() const { return body_ ? body_->GetAngularVelocity() : heldAngularVelocity_; }

void Rigidbody2D::SetAngularVelocity(float radiansPerSecond) {
    if (!std::isfinite(radiansPerSecond))
        throw Fault("Rigidbody2D on " + GetObject().Name() + ": angular velocity is not finite");
    if (body_) body_->SetAngularVelocity(radiansPerSecond);
    else heldAngularVelocity_ = radiansPerSecond;
}

void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
    RequireFinite(*this, "impulse", impulse);
    if (bodyType != BodyType::Dynamic) return;  // only dynamic bodies are pushed
    // The true wakes a sleeping body, which would otherwise ignore the impulse. Without a body,
    // impulse (6, 0) at mass 2 adds (3, 0) to the held velocity.
    if (body_) body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
    else heldVelocity_ += impulse / EffectiveMass(mass);
}

float Rigidbody2D::Mass() const {
    // Box2D reports zero mass for static and kinematic bodies, so those answer from the field.
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return EffectiveMass(mass);
}

void Rigidbody2D::SetMass(float value) {
    mass = value;
    if (world_) world_->ApplyMass(*this);
}

float Rigidbody2D::Inertia() const {
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetInertia();
    // The negated comparison also turns NaN into 0.
    if (freezeRotation || !(inertia > 0)) return 0;
    return inertia;
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    if (!body_) return;
    body_->SetGravityScale(std::isfinite(scale) ? scale : 0.0f);
    // Box2D does not integrate sleeping bodies, so without waking, a resting one would not respond
    // to the new scale.
    body_->SetAwake(true);
    appliedGravityScale_ = scale;
}

void Rigidbody2D::SetBodyType(BodyType type) {
    bodyType = type;
    if (!body_ || type == appliedType_) return;
    body_->SetType(type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody);
    appliedType_ = type;
    // SetType makes Box2D recompute mass from the fixtures, so the component's own mass settings
    // must be applied again afterwards.
    world_->ApplyMass(*this);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

}  // namespace platform
