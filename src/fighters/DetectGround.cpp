/*
 * Turns the foot sensor's contacts into the fighter's ground flag and its landing effects. A stay
 * sets the flag and an end clears it, while a begin only reads it, so a landing shows only if the
 * flag is still false then.
 */
#include "fighters/DetectGround.h"

#include "fighters/Arena.h"
#include "fighters/PlayerController.h"
#include "platform/engine/Engine.h"

namespace {
bool IsGround(const std::string& tag) { return tag == "ground" || tag == "groundExp"; }
}  // namespace

PlayerController& DetectGround::Player() const {
    const uint64_t structure = GetEngine().StructureVersion();
    PlayerController* player = player_.Get();
    // A living controller is not enough: a changed structure may have put the sensor under another
    // parent.
    if (!player || structure != playerAt_) {
        player = GetObject().GetComponentInParent<PlayerController>();
        player_ = player;
        playerAt_ = structure;
    }
    if (player) return *player;
    throw platform::Fault("no PlayerController on " + GetObject().Name() + " or above it");
}

void DetectGround::OnTriggerStay(const platform::Contact& contact) {
    if (IsGround(contact.other->Tag())) Player().ground = true;
}

void DetectGround::OnTriggerBegin(const platform::Contact& contact) {
    const std::string& tag = contact.other->Tag();
    // Plain ground raises dust only on landing; exploding ground at every touch.
    if ((tag == "ground" && !Player().ground) || tag == "groundExp") {
        platform::Engine& engine = GetEngine();
        engine.CreateResource("psGround", GetObject().Position(), glm::quat(1, 0, 0, 0));
        arena::PlaySound(engine, "pfall");
    }
}

void DetectGround::OnTriggerEnd(const platform::Contact& contact) {
    // Leaving one cell clears the flag even if the foot still touches another; that cell's next
    // stay sets it again.
    if (IsGround(contact.other->Tag())) Player().ground = false;
}
