/*
 * Forwards each contact callback at once, while Box2D's contact pointer is still valid to read.
 */
#include "platform/physics/ContactRecorder.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

void ContactRecorder::BeginContact(b2Contact* contact) { world_.OnContactBegin(contact); }

void ContactRecorder::EndContact(b2Contact* contact) { world_.OnContactEnd(contact); }

}  // namespace platform
