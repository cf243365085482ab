#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/System.h"

struct SDL_Window;

namespace platform {

class Prefs;

// Remembers the window in the profile: whether it is fullscreen and its size when it
// is not. A change the player makes (F11, dragging the border) is written when it
// happens; a change of the fullscreen setting (the settings' switch) is applied to the
// window at the end of the frame.
class WindowState : public System {
public:
    struct Keys {
        std::string fullscreen, width, height;
    };
    // The window may come later (SetWindow): until then there is nothing to keep.
    WindowState(SDL_Window* window, Prefs& prefs, Keys keys);
    void SetWindow(SDL_Window* window) { window_ = window; }

    // The saved size within the screen's bounds; the fallback when none was saved (or a
    // size smaller than the window may be).
    static glm::ivec2 SavedSize(const Prefs& prefs, const Keys& keys, glm::ivec2 fallback, glm::ivec2 screen);
    // Gives the window its saved size and fullscreen state (at start-up).
    void Restore();

    void EndFrame() override;

private:
    bool IsFullscreen() const;
    SDL_Window* window_;
    Prefs& prefs_;
    Keys keys_;
    bool lastFull_ = false;
    bool lastWanted_ = false;
    glm::ivec2 lastSize_{0};
};

}  // namespace platform
