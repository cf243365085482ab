// The bare SDL program the game's whole-process figures are compared with: it opens a
// window and a renderer the way the game does, then either presents once and waits for
// events (`once`) or presents every frame (`every`). It says on standard error when its
// first frame is shown, as the game does when POCKET_ARENA_REPORT_FRAMES is set.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool every = argc > 1 && std::strcmp(argv[1], "every") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    bool first = true, running = true;
    Uint64 frame = 0;
    while (running) {
        SDL_Event e;
        if (every || first) {
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) running = false;
        } else if (SDL_WaitEvent(&e) && e.type == SDL_QUIT) {
            running = false;
        }
        if (every || first) {
            ++frame;
            SDL_SetRenderDrawColor(renderer, 40, 46, 61, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            if (first) std::fprintf(stderr, "first frame drawn\n");
            first = false;
            // Without a vsync that blocks, keep to about 60 frames a second as the game does.
            if (every) SDL_Delay(16);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
