#pragma once
#include <cstdint>

#include "fighters/PlayerController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// The player's foot sensor, on a child with a trigger collider: the only writer of the
// fighter's `ground` flag, and the dust and thud of a landing.
class DetectGround : public platform::Component {
public:
    static void Describe(platform::Schema<DetectGround>& s) { s.Creates("psGround"); }

    void OnTriggerStay(const platform::Contact& contact) override;
    void OnTriggerBegin(const platform::Contact& contact) override;
    void OnTriggerEnd(const platform::Contact& contact) override;

private:
    // The fighter on this object or its nearest ancestor; a Fault when there is none.
    // Found again only after the scene's structure changed (a stay comes for every ground
    // cell the foot touches, every step).
    PlayerController& Player() const;
    mutable platform::Ref<PlayerController> player_;
    mutable uint64_t playerAt_ = 0;
};
