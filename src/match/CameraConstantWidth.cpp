/*
 * Fits the camera's view to the screen shape. OnStart records the camera's own size and angle as
 * the reference, and OnFrame computes from those records, not from the current values, so the zoom
 * does not build up from frame to frame. A size or angle set elsewhere on this camera is therefore
 * overwritten at the next frame.
 */
#include "match/CameraConstantWidth.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace {
// Single-precision degree and radian factors, so the angles match the designed ones exactly.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
}  // namespace

// The aspect scales the tangent of the half angle, not the angle: 90 degrees across at aspect 2
// gives atan(1 / 2) doubled, about 53 degrees.
float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * kDeg2Rad;
    const float vFovInRads = 2.0f * std::atan(std::tan(hFovInRads / 2.0f) / aspectRatio);
    return vFovInRads * kRad2Deg;
}

void CameraConstantWidth::OnStart() {
    componentCamera = &GetObject().RequireComponent<platform::Camera>();
    if (DefaultResolution.y == 0) throw platform::Fault("CameraConstantWidth: the designed height is 0");
    initialSize = componentCamera->orthographicSize;
    targetAspect = DefaultResolution.x / DefaultResolution.y;
    initialFov = componentCamera->fieldOfView;
    horizontalFov = CalcVerticalFov(initialFov, 1.0f / targetAspect);
}

void CameraConstantWidth::OnFrame() {
    platform::Camera& camera = *componentCamera;
    const float aspect = camera.Aspect();
    const float w = std::clamp(WidthOrHeight, 0.0f, 1.0f);
    if (camera.orthographic) {
        // The half-height that shows the designed width on this screen.
        const float constantWidthSize = initialSize * (targetAspect / aspect);
        // With a size of 5 designed for aspect 0.5625, a screen of 0.45 needs 5 * 1.25 = 6.25; a
        // blend of 0.5 gives 5.625.
        camera.orthographicSize = constantWidthSize + (initialSize - constantWidthSize) * w;
    } else {
        const float constantWidthFov = CalcVerticalFov(horizontalFov, aspect);
        camera.fieldOfView = constantWidthFov + (initialFov - constantWidthFov) * w;
    }
}
