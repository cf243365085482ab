#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Types.h"

namespace platform {
class Image;
class InputField;
class Label;
}  // namespace platform

// The menu's frame. One class on many controls: each instance acts by its object's
// name ("arena", "admin", "ToggleSound", "ToggleMusic", "SwipePanel") and by which of
// its references are filled in. The instance with `cointext` shows the profile, the
// one with `LevelProgress` works out the level; the play button carries both.
class ButtonClick : public platform::Component {
public:
    bool scene = false;  // a release loads the scene named like this object

private:
    bool hide = false;  // the swipe panel: false until the first swipe
    std::string nick;
    float trophy = 0;
    int redCoin = 0;
    int coin = 0;

public:
    platform::ObjectRef PanelAdmin;
    platform::ObjectRef ExitPanel;
    // The nickname input: our input field holds what was typed itself.
    platform::Ref<platform::InputField> TextName;
    platform::Ref<platform::Label> TextNameStart;
    platform::Ref<platform::Label> redCointext;
    platform::Ref<platform::Label> cointext;
    platform::Ref<platform::Label> trophyText;
    platform::ObjectRef PanelSetting;
    platform::Ref<platform::Image> LevelProgress;
    platform::Ref<platform::Label> LevelIndex;
    platform::Array<int> trophyMinLevel;
    platform::Array<float> trophyMaxLevel;
    platform::Ref<platform::Label> ArenaText;
    platform::Ref<platform::Image> ImageMap;
    platform::Array<platform::Sprite> map;

private:
    int level = 0;
    int adminIndex = 0;

public:
    platform::Ref<platform::Label> LevelText;
    platform::Ref<platform::Label> levelProgress;
    platform::Ref<platform::Label> countwin;
    platform::Ref<platform::Label> countlosers;
    platform::Ref<platform::Label> countfight;
    platform::Ref<platform::Label> time;
    platform::Ref<platform::Label> TextProgress;
    platform::ObjectRef PanelStatistics;
    platform::ObjectRef Placeholder;
    platform::ObjectRef menuImage;
    platform::Array<std::string> idAchievement;  // entry level - 2: the first is for reaching level 2

    // From this count of trophies on the player is at the top level, whatever the tables say.
    static constexpr float kTopLevelTrophies = 3200;

    static void Describe(platform::Schema<ButtonClick>& s);

    void OnStart() override;
    void OnFrame() override;
    void OnPointerUp(const platform::PointerEvent& event) override;

    void OpenPanelStatistics();
    void ClosePanelStatistics();
    void OpenSetting();
    void CloseSetting();
    void OpenAdmin();
    void CloseAdmin();
    void YouTube();
    void Instagram();
    void PrivatePolitical();

private:
    void ShowProfile();
    void WorkOutLevel();
    void Switch(const char* key);
    void OffPanelStatistics();
    void LoadArena();
    void Close();
};
