#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class Engine;
class Input;
class SdlInput;

// The game's window: resizable, F11 (or Alt+Return) for fullscreen, vsync, drawn at the
// drawable size so high-DPI screens stay sharp. SDL events go into the engine's input;
// one engine frame per drawn frame, capped (lower when the window is in the
// background) and waiting for events while it is minimised or hidden, so an idle
// window does not keep a core busy. The engine's Renderer draws into it.
class SdlWindow {
public:
    SdlWindow(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Runs frames until the window closes or the engine asks to quit.
    void Run(Engine& engine, Input& input);
    // One pass: events, an engine frame, the picture shown, then (when pace) a wait that
    // keeps to the frame rate. False once the window was closed or the engine quit.
    bool Step(Engine& engine, Input& input, bool pace = true);
    // Hands the drawing back (Run does this when it ends); call it after Step before
    // the window goes.
    void Detach(Engine& engine);
    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }

private:
    void Attach(Engine& engine);
    void ToggleFullscreen();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlInput> events_;
    bool attached_ = false;
    bool textInput_ = false;
    uint32_t lastEventTicks_ = 0;  // when the player last did anything
    unsigned long long last_ = 0;
};

}  // namespace platform
