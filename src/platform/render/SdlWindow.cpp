#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Memory.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
constexpr double kMaxFrameSeconds = 0.25;    // a long stall is not replayed as many steps
constexpr int kDefaultRefreshHz = 60;        // when the display does not say
// While the screen is still, the game is looked at this often anyway, so a change that
// nothing announced (a rule acting on time alone) shows within this time.
constexpr int kStillLookMs = 100;
constexpr int kHiddenWaitMs = 250;

double Seconds(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

SdlWindow::SdlWindow(const std::string& title, int width, int height) : events_(std::make_unique<SdlInput>()) {
    KeepHeapCompact();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // Without a display SDL falls back to drawing into memory, and the game would run
    // unseen. Only a driver the user asked for by name may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        SDL_Quit();
        throw std::runtime_error(
            "there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
            "Start the game from a desktop session; tests and scripts run without one: pocket-arena run SCRIPT");
    }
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

bool SdlWindow::Still(const Engine& engine, bool changed) {
    bool moving = changed;
    for (const System* system : engine.Systems()) moving = moving || system->Busy();
    stillFrames_ = moving ? 0 : stillFrames_ + 1;
    return stillFrames_ >= kStillAfterFrames;
}

double SdlWindow::FramePeriod() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                                     : kDefaultRefreshHz;
    return 1.0 / hz;
}

bool SdlWindow::Step(Engine& engine, Input& input, bool pace) {
    if (!attached_) Attach(engine);
    auto* renderer = engine.Find<platform::Renderer>();
    bool running = true;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT && renderer) renderer->Invalidate();  // shown, exposed, resized: draw again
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
    double dt = std::min(kMaxFrameSeconds, Seconds(last_, now));
    last_ = now;
    engine.Frame(dt);
    // An unchanged frame is not shown again: the window keeps the last one.
    bool changed = !renderer || renderer->FrameChanged();
    if (changed) {
        SDL_RenderPresent(renderer_);
        ++presents_;
        if (!shownFirst_) {
            shownFirst_ = true;
            // Whole-process timings (scripts/bench) read this line.
            if (std::getenv("POCKET_ARENA_REPORT_FRAMES")) std::fprintf(stderr, "first frame drawn\n");
            ShareHeaps();
            // Gamepads are welcome but not needed, and looked for once there is something
            // to see: a pad already there is announced as added at the next look at events.
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
            if (afterFirst_) std::exchange(afterFirst_, nullptr)();
        }
    }
    bool still = Still(engine, changed);
    running = running && !engine.QuitRequested();
    if (!pace || !running) return running;
    if (still) {
        // Nothing moves: wait for input, the next timed call or asked-for look, or the next
        // look of our own.
        double timer = engine.NextWakeIn() * 1000.0;
        int wait = static_cast<int>(std::min<double>(kStillLookMs, std::ceil(timer)));
        if (wait > 0) SDL_WaitEventTimeout(nullptr, wait);
        frameDue_ = 0;
        return running;
    }
    // Something moves: one frame per refresh of the display. A present that waits for
    // vsync has used up the time already; otherwise sleep until the frame is due.
    Uint64 after = SDL_GetPerformanceCounter();
    double period = FramePeriod();
    Uint64 periodTicks = static_cast<Uint64>(period * static_cast<double>(SDL_GetPerformanceFrequency()));
    if (frameDue_ == 0 || after > frameDue_ + periodTicks) frameDue_ = now;  // start again after a stall
    frameDue_ += periodTicks;
    if (after < frameDue_) SDL_Delay(static_cast<Uint32>(Seconds(after, frameDue_) * 1000.0));
    return running;
}

void SdlWindow::Run(Engine& engine, Input& input) {
    while (Step(engine, input)) {
    }
    Detach(engine);
    if (!engine.QuitRequested()) engine.Quit();
}

}  // namespace platform
