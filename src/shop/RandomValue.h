#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// On a paying sector of the wheel of fortune: draws the amount the sector shows at
// each opening of the wheel.
class RandomValue : public platform::Component {
public:
    platform::Array<int> value;  // the amounts this sector can show

    static void Describe(platform::Schema<RandomValue>& s) {
        s.Field("value", &RandomValue::value);
        s.Operation("GeneratorValue", &RandomValue::GeneratorValue);
    }

    void GeneratorValue();
};
