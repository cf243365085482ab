#pragma once
#include <string>

namespace platform {

class Renderer;
class Runner;
class UiSystem;

// Adds the widget and screenshot commands to a runner:
//   stick X Y          the on-screen joystick's deflection (the object "Joystick", else the first one)
//   press OBJ          a pointer pressed on a control
//   release OBJ        ... and released over it (onUp, onClick, a Toggle's flip)
//   tap OBJ            press, one frame, release
//   type OBJ TEXT      fills an input field (its character limit holds), then ends the editing
//   choose OBJ N       selects entry N of a drop-down
//   screenshot FILE [W H]  the current frame as a PNG (default 1280x720); a relative FILE
//                      goes under screenshotDir when one is given
void InstallUiRunnerCommands(Runner& runner, UiSystem& ui, Renderer& renderer, const std::string& screenshotDir);

}  // namespace platform
