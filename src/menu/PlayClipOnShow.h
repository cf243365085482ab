#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Plays its object's default clip each time the object comes into view, so a panel that
// slid out before it was hidden slides in again when it is shown next.
class PlayClipOnShow : public platform::Component {
public:
    static void Describe(platform::Schema<PlayClipOnShow>&) {}

    void OnActivated() override;
};
