#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/render/Camera.h"

// Keeps a layout designed for one portrait resolution at its width (or its height, or a
// blend) on any screen shape, by zooming the camera on its own object every frame.
class CameraConstantWidth : public platform::Component {
public:
    glm::vec2 DefaultResolution{720.0f, 1280.0f};
    float WidthOrHeight = 0;  // 0 keeps the designed width, 1 the camera's own setting

private:
    platform::Ref<platform::Camera> componentCamera;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120.0f;

public:
    static void Describe(platform::Schema<CameraConstantWidth>& s) {
        s.Field("DefaultResolution", &CameraConstantWidth::DefaultResolution)
            .Field("WidthOrHeight", &CameraConstantWidth::WidthOrHeight)
            .Field("componentCamera", &CameraConstantWidth::componentCamera)
            .Field("initialSize", &CameraConstantWidth::initialSize)
            .Field("targetAspect", &CameraConstantWidth::targetAspect)
            .Field("initialFov", &CameraConstantWidth::initialFov)
            .Field("horizontalFov", &CameraConstantWidth::horizontalFov);
    }

    void OnStart() override;
    void OnFrame() override;

    // The vertical field of view, in degrees, that shows hFovInDeg across a screen of
    // that width over height; with the reciprocal aspect it turns vertical into horizontal.
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);
};
