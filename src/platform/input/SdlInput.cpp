/*
 * Translates SDL events one at a time into calls on Input, with positions as fractions of the
 * window. Handle does the dispatch and keeps what must last between events: the open pads, the
 * pointer id of each finger on the screen, the pad that steers and its last stick values. Stick
 * and button events count only from the steering pad, which Steer picks when a first pad arrives
 * or the current one leaves. Keys and buttons without a name are dropped.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/input/Input.h"

namespace platform {

// Each pad in pads_ was opened once by Handle. SDL's controller subsystem must still be running
// when they are closed.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

const char* SdlInput::KeyName(int32_t k) {
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        // Android's back button arrives as this key, so whatever listens for Escape answers to it
        // too.
        case SDLK_AC_BACK: return "Escape";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_RETURN: return "Return";
        // The keypad's Enter shares a name with the main one, so listeners cannot tell them apart.
        case SDLK_KP_ENTER: return "Return";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        case SDLK_DELETE: return "Delete";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        default: break;
    }
    // SDL's letter codes are consecutive, so the distance from SDLK_a is the index: SDLK_c gives
    // 2, "C". Digits and F1 to F12 work the same way.
    if (k >= SDLK_a && k <= SDLK_z) {
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        return letters[k - SDLK_a];
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        return digits[k - SDLK_0];
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        static const char* keys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        return keys[k - SDLK_F1];
    }
    return nullptr;
}

void SdlInput::UpdateStick(Input& input) {
    // The range is lopsided: -32768 / 32767 falls just below -1, which the clamp cuts off.
    auto norm = [](int16_t v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); };
    // SDL counts downwards as positive, so y is negated and pushing the stick up gives a positive
    // value.
    input.SetGamepadStick({norm(axisX_), -norm(axisY_)});
}

const char* SdlInput::ButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LeftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RightStick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DpadRight";
        default: return nullptr;
    }
}

// The id must already be in pads_, as [] would otherwise insert a null pad. SDL may have no name
// for a pad, which is passed on as "".
void SdlInput::Steer(int32_t id, Input& input) {
    steering_ = id;
    const char* name = SDL_GameControllerName(pads_[id]);
    input.ConnectPad(name ? name : "");
}

void SdlInput::Handle(const SDL_Event& e, Input& input, int windowW, int windowH) {
    // Pixel 400 in a window 800 wide gives 0.5. A size of zero counts as 1 to avoid dividing by
    // zero.
    auto mouseAt = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) / static_cast<float>(std::max(1, windowW)),
                         static_cast<float>(y) / static_cast<float>(std::max(1, windowH)));
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const char* name = KeyName(e.key.keysym.sym);
            if (!name) break;
            std::string key = name;
            // Comes before the repeat check, so holding Backspace in a text field keeps deleting.
            if (e.type == SDL_KEYDOWN && input.TextInputWanted() &&
                (key == "Backspace" || key == "Return" || key == "Escape" || key == "Delete"))
                input.EditKey(key);
            // Repeats stop here, so a held key is pressed once until its release.
            if (e.key.repeat) break;
            if (e.type == SDL_KEYDOWN) input.PressKey(key);
            else input.ReleaseKey(key);
            break;
        }
        case SDL_TEXTINPUT:
            input.TypeText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The mouse is pointer 0; fingers count from 1, so the two never share an id.
            input.QueuePointer({e.type == SDL_MOUSEBUTTONDOWN ? Input::PointerAction::Kind::Down
                                                              : Input::PointerAction::Kind::Up,
                                0, mouseAt(e.button.x, e.button.y), {}});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.QueuePointer({Input::PointerAction::Kind::Move, 0, mouseAt(e.motion.x, e.motion.y), {}});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            int mx = 0, my = 0;
            // The wheel acts where the mouse is now.
            SDL_GetMouseState(&mx, &my);
            float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
            // With flipped scrolling SDL reports both directions inverted; negating them restores
            // the usual signs.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            input.QueuePointer({Input::PointerAction::Kind::Wheel, 0, mouseAt(mx, my), {dx, dy}});
            break;
        }
        case SDL_FINGERDOWN: {
            // Small stable ids, reused once a finger lifts.
            int id = 1;
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
            // The lowest free id is taken: with 1 and 3 in use, the new finger gets 2. SDL already
            // gives finger positions as fractions of the window, so mouseAt is not needed.
            fingers_[e.tfinger.fingerId] = id;
            input.QueuePointer({Input::PointerAction::Kind::Down, id, {e.tfinger.x, e.tfinger.y}, {}});
            break;
        }
        case SDL_FINGERMOTION:
            // A finger whose press was not recorded has no pointer id, and its moves are ignored.
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
                input.QueuePointer({Input::PointerAction::Kind::Move, it->second, {e.tfinger.x, e.tfinger.y}, {}});
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                // The id is read from the entry, so this has to come before the erase.
                input.QueuePointer({Input::PointerAction::Kind::Up, it->second, {e.tfinger.x, e.tfinger.y}, {}});
                fingers_.erase(it);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // In this event "which" is a device index, good only for opening. The instance id read
            // next stays with the pad and is what later events carry.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts how often a pad is opened, so this close undoes only the second open
                // and the stored pointer stays valid.
                if (pads_.count(id)) {
                    SDL_GameControllerClose(pad);  // already open
                    break;
                }
                pads_[id] = pad;
                if (steering_ < 0) Steer(id, input);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The event carries the instance id here, not the device index.
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Losing a pad that does not steer changes nothing for the player.
                if (e.cdevice.which != steering_) break;
                // The pad that takes over is the one with the lowest instance id, as pads_ is
                // sorted by it.
                steering_ = -1;
                // The stick is centred before the pad is reported gone, or its last direction
                // would stay held.
                axisX_ = axisY_ = 0;
                UpdateStick(input);
                input.DisconnectPad();
                // Another pad still plugged in takes over.
                if (!pads_.empty()) Steer(pads_.begin()->first, input);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != steering_) break;
            // An event carries one axis, so the other keeps its last value and both are sent
            // together.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axisX_ = e.caxis.value;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axisY_ = e.caxis.value;
            else break;
            UpdateStick(input);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which != steering_) break;
            if (const char* name = ButtonName(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) input.PressButton(name);
                else input.ReleaseButton(name);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: input.WindowFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: input.WindowFocus(true); break;
                case SDL_WINDOWEVENT_MINIMIZED: input.WindowMinimised(true); break;
                case SDL_WINDOWEVENT_RESTORED: input.WindowMinimised(false); break;
                default: break;
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
