#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
constexpr double kMaxFrameSeconds = 0.1;     // a long stall is not replayed as many steps
constexpr Uint32 kFocusedFrameMs = 16;       // about 60 frames a second at most
constexpr Uint32 kBackgroundFrameMs = 50;    // 20 a second behind other windows
constexpr Uint32 kIdleFrameMs = 100;         // 10 a second once nobody has touched anything
constexpr Uint32 kIdleAfterMs = 5000;        // for this long
constexpr int kHiddenWaitMs = 250;
}  // namespace

SdlWindow::SdlWindow(const std::string& title, int width, int height) : events_(std::make_unique<SdlInput>()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // Gamepads are welcome but not needed.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 480, 270);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    SDL_StopTextInput();
}

SdlWindow::~SdlWindow() {
    events_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::Attach(Engine& engine) {
    attached_ = true;
    last_ = SDL_GetPerformanceCounter();
    if (auto* r = engine.Find<platform::Renderer>()) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // Pictures are drawn finer for very large drawables so they stay sharp.
        r->AttachWindow(renderer_, h > 1440 ? 2.0f : 1.0f);
        r->SetOutputSize({std::max(1, w), std::max(1, h)});
    }
}

void SdlWindow::Detach(Engine& engine) {
    if (!attached_) return;
    attached_ = false;
    if (auto* r = engine.Find<platform::Renderer>()) r->DetachWindow();
}

void SdlWindow::ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::Step(Engine& engine, Input& input, bool pace) {
    if (!attached_) Attach(engine);
    Uint32 frameStart = SDL_GetTicks();
    bool running = true;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        lastEventTicks_ = frameStart;
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            ToggleFullscreen();
        events_->Handle(e, input, ww, wh);
    }
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
        // Nothing to show: sleep until something happens, and do not count the time.
        SDL_WaitEventTimeout(nullptr, kHiddenWaitMs);
        last_ = SDL_GetPerformanceCounter();
        return running && !engine.QuitRequested();
    }
    if (input.TextInputWanted() != textInput_) {
        textInput_ = input.TextInputWanted();
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(kMaxFrameSeconds, static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    last_ = now;
    engine.Frame(dt);
    SDL_RenderPresent(renderer_);
    // An untouched window still animates, but slowly, so it does not keep a core busy.
    bool idle = frameStart - lastEventTicks_ > kIdleAfterMs;
    Uint32 budget = idle ? kIdleFrameMs : (flags & SDL_WINDOW_INPUT_FOCUS) ? kFocusedFrameMs : kBackgroundFrameMs;
    Uint32 spent = SDL_GetTicks() - frameStart;
    if (pace && spent < budget) SDL_Delay(budget - spent);
    return running && !engine.QuitRequested();
}

void SdlWindow::Run(Engine& engine, Input& input) {
    while (Step(engine, input)) {
    }
    Detach(engine);
    if (!engine.QuitRequested()) engine.Quit();
}

}  // namespace platform
