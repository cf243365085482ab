#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class Engine;
class Input;
class SdlInput;

// The game's window: resizable, F11 (or Alt+Return) for fullscreen, vsync, drawn at the
// drawable size so high-DPI screens stay sharp. SDL events go into the engine's input.
// While anything moves (a frame differs from the last, or a system is busy: a running
// fight, an advert, a sound) it runs one engine frame per refresh of the display; once
// the screen is still it shows nothing new and waits for input, the next timed call, a
// change a component announced (a clip's next key) or a slow look of its own, so a
// still menu or a paused fight does not keep a core busy. The engine's Renderer draws
// into it.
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
    // Frames shown so far (an unchanged frame is not shown).
    uint64_t Presents() const { return presents_; }
    // Whether the last Step found the screen still (it would then wait rather than draw).
    bool IsStill() const { return stillFrames_ >= kStillAfterFrames; }
    static constexpr int kStillAfterFrames = 3;  // unchanged frames before the window waits
    SDL_Window* Window() const { return window_; }
    // Called once the first frame is shown, after the gamepads' start-up (which waits till
    // then): for SDL start-ups of its own, such as the sound device's, which must not run
    // beside another.
    void AfterFirstFrame(std::function<void()> then) { afterFirst_ = std::move(then); }

private:
    void Attach(Engine& engine);
    void ToggleFullscreen();
    bool Still(const Engine& engine, bool changed);
    double FramePeriod() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlInput> events_;
    bool attached_ = false;
    bool textInput_ = false;
    bool shownFirst_ = false;
    unsigned long long last_ = 0;
    unsigned long long frameDue_ = 0;  // when the next moving frame is due (0: not pacing)
    uint64_t presents_ = 0;
    int stillFrames_ = 0;
    std::function<void()> afterFirst_;
};

}  // namespace platform
