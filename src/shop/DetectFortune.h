#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Sits on the wheel of fortune and does nothing: the pointer's trigger does the finding.
class DetectFortune : public platform::Component {
public:
    static void Describe(platform::Schema<DetectFortune>&) {}
};
