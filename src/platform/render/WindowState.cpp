/*
 * Keeps an SDL window and the saved profile in step, in both directions. Restore applies the saved
 * values and notes the state it reached; EndFrame compares window and setting with the state last
 * noted to tell which of the two changed, and updates the other. Restore therefore belongs before
 * the first EndFrame, and both do nothing while there is no window.
 */
#include "platform/render/WindowState.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/prefs/Prefs.h"

namespace platform {

namespace {
constexpr glm::ivec2 kSmallest{480, 270};  // the window's minimum size
}

WindowState::WindowState(SDL_Window* window, Prefs& prefs, Keys keys)
    : window_(window), prefs_(prefs), keys_(std::move(keys)) {}

glm::ivec2 WindowState::SavedSize(const Prefs& prefs, const Keys& keys, glm::ivec2 fallback, glm::ivec2 screen) {
    glm::ivec2 size(prefs.GetInt(keys.width), prefs.GetInt(keys.height));
    if (size.x < kSmallest.x || size.y < kSmallest.y) return fallback;
    // A profile from a bigger screen opens a window this one can show.
    if (screen.x > 0 && screen.y > 0) size = glm::min(size, screen);
    return size;
}

bool WindowState::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void WindowState::Restore() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_Rect usable{0, 0, 0, 0};
    // A negative display index means SDL could not tell, so the first display is used. Bounds left
    // at zero make SavedSize skip its limit.
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    glm::ivec2 size = SavedSize(prefs_, keys_, {w, h}, {usable.w, usable.h});
    // A window that already has the right size is neither resized nor moved to the centre.
    if (size != glm::ivec2(w, h)) {
        SDL_SetWindowSize(window_, size.x, size.y);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    lastWanted_ = prefs_.GetInt(keys_.fullscreen) != 0;
    if (lastWanted_ != IsFullscreen()) SDL_SetWindowFullscreen(window_, lastWanted_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Read back from SDL, so that a switch that did not happen is not taken for the player's
    // toggle in EndFrame.
    lastFull_ = IsFullscreen();
    lastSize_ = size;
}

void WindowState::EndFrame() {
    if (!window_) return;
    const bool full = IsFullscreen();
    const bool wanted = prefs_.GetInt(keys_.fullscreen) != 0;
    // The window is looked at before the setting, so if both changed within a frame the window
    // wins.
    if (full != lastFull_) {
        // The player toggled it on the keyboard (F11, Alt+Return): the setting follows.
        lastFull_ = lastWanted_ = full;
        if (wanted != full) prefs_.SetInt(keys_.fullscreen, full ? 1 : 0);
    } else if (wanted != lastWanted_) {
        lastWanted_ = wanted;
        SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        lastFull_ = IsFullscreen();
    }
    // Sizes in these states are not ones the player chose by dragging, and saving them would
    // overwrite the one to return to.
    if (lastFull_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    glm::ivec2 size(w, h);
    if (size == lastSize_ || size.x < kSmallest.x || size.y < kSmallest.y) return;
    lastSize_ = size;
    prefs_.SetInt(keys_.width, w);
    prefs_.SetInt(keys_.height, h);
}

}  // namespace platform
