/*
 * Keeps a collider in step with the physics world: activation adds it, deactivation and
 * destruction remove it, and field or layer changes are passed on while world_ is set.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

Collider2D::~Collider2D() {
    if (world_) world_->RemoveCollider(*this);
}

// Without an owner_, the collider's own object stands in.
Object& Collider2D::BodyObject() const { return owner_ ? owner_->GetObject() : GetObject(); }

void Collider2D::OnActivated() {
    if (PhysicsWorld* world = GetEngine().Find<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider2D::OnDeactivated() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnFieldWritten() {
    if (world_) world_->ColliderWritten(*this);
}

void Collider2D::OnLayerChanged() {
    if (world_) world_->LayerWritten(*this);
}

}  // namespace platform
