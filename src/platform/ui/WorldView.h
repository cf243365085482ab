#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"

namespace platform {

// Draws a world object's sprites (the object and its children, through the main
// camera, where they stand in the world) at this point of its canvas's drawing
// order instead of under every canvas: widgets before it in the canvas draw below
// the object, widgets after it above. The menu's preview fighter stands between the
// shop's backdrop and its controls this way.
class WorldView : public Component {
public:
    ObjectRef target;

    static void Describe(Schema<WorldView>& s) { s.Field("target", &WorldView::target); }
};

}  // namespace platform
