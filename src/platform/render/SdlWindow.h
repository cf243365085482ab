#pragma once
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class Engine;
class Input;

// The game's window: SDL events into the engine's input, one engine frame per
// drawn frame, capped so that an idle window does not keep a core busy.
class SdlWindow {
public:
    SdlWindow(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs frames until the window closes or the engine asks to quit.
    void Run(Engine& engine, Input& input);
    SDL_Renderer* Renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace platform
