#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Types.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

// The first-launch loading overlay: fills its bar in ten steps once per installation,
// then hides itself at once on every later start.
class SceneLoading : public platform::Component {
public:
    platform::Array<platform::Sprite> bg;  // the overlay's picture per language number
    int sceneId = 0;                       // not read here
    platform::Ref<platform::Image> loadingImg;
    platform::Ref<platform::Label> progressText;

    static void Describe(platform::Schema<SceneLoading>& s);

    void OnStart() override;

private:
    void ProgressImage();
};
