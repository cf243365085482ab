#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace platform {

namespace {
constexpr double kMaxFrameSeconds = 0.1;   // a long stall is not replayed as many steps
constexpr Uint32 kFrameMilliseconds = 16;  // about 60 frames a second at most

const char* KeyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_AC_BACK: return "Escape";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_RETURN: return "Return";
        case SDLK_F11: return "F11";
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) {
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        return letters[k - SDLK_a];
    }
    return nullptr;
}
}  // namespace

SdlWindow::SdlWindow(const std::string& title, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
}

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::Run(Engine& engine, Input& input) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running && !engine.QuitRequested()) {
        Uint32 frameStart = SDL_GetTicks();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_KEYUP) {
                if (const char* name = KeyName(e.key.keysym.sym)) {
                    if (e.type == SDL_KEYDOWN) input.PressKey(name);
                    else input.ReleaseKey(name);
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::min(kMaxFrameSeconds, static_cast<double>(now - last) / freq);
        last = now;
        engine.Frame(dt);
        SDL_SetRenderDrawColor(renderer_, 40, 44, 60, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        // Hidden or minimised windows wait for events instead of drawing.
        Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
            SDL_WaitEventTimeout(nullptr, 250);
            last = SDL_GetPerformanceCounter();
        }
        Uint32 spent = SDL_GetTicks() - frameStart;
        if (spent < kFrameMilliseconds) SDL_Delay(kFrameMilliseconds - spent);
    }
    if (!engine.QuitRequested()) engine.Quit();
}

}  // namespace platform
