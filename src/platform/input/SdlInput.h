#pragma once
#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class Input;

// Turns SDL events into Input: keys by name, the mouse and every finger as pointers
// (mouse events SDL makes up from touches are left out), typed text, the window's focus
// and gamepads, opened and closed as they are plugged in and out; the first one open
// steers, and when it goes another one still plugged in takes over.
class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // windowW/H: the window size in the units of mouse events.
    void Handle(const SDL_Event& e, Input& input, int windowW, int windowH);
    int OpenGamepads() const { return static_cast<int>(pads_.size()); }

    // "A".."Z", "0".."9", "Space", "Escape", "Return", "Up", "Backspace", "F1".."F12", ...;
    // nullptr for keys the game has no name for.
    static const char* KeyName(int32_t keycode);

private:
    void UpdateStick(Input& input);
    void Steer(int32_t id, Input& input);
    static const char* ButtonName(int button);
    std::map<int32_t, _SDL_GameController*> pads_;  // by joystick instance id
    std::map<int64_t, int> fingers_;                 // SDL finger id -> pointer id
    int32_t steering_ = -1;                          // the pad that steers; -1: none
    int16_t axisX_ = 0, axisY_ = 0;
};

}  // namespace platform
