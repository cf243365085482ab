#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

// A trigger that flips a set of objects between shown and hidden whenever a fighter
// passes through it. Scene data knows the component as "Special"; the file is named for
// what it does.
class Special : public platform::Component {
public:
    platform::Array<platform::ObjectRef> objects;

    static void Describe(platform::Schema<Special>& s) { s.Field("objects", &Special::objects); }

    void OnTriggerBegin(const platform::Contact& contact) override;
};
