#pragma once
#include <box2d/box2d.h>

namespace platform {

class PhysicsWorld;

// Box2D's contact callbacks run inside its step, where nothing may change the world:
// this only hands each begin and end to the world's queue.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    PhysicsWorld& world_;
};

}  // namespace platform
