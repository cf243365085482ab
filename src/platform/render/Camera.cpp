/*
 * Takes the view's shape from the first source that has one, and falls back to a square when the
 * output has no height to divide by.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"

namespace platform {

float Camera::Aspect() const {
    if (aspect > 0) return aspect;
    glm::ivec2 size = Renderer::DefaultSize();
    if (const Renderer* renderer = GetEngine().Find<Renderer>()) size = renderer->OutputSize();
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

}  // namespace platform
