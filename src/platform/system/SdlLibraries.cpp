/*
 * Defines the SDL, SDL_ttf and SDL_image functions the game calls as thin forwarders, so that a
 * library is opened by the first call that needs it. A forwarder gets the real address from
 * Symbol, which gets the library's handle from Open; both are kept for the rest of the process.
 * LoadWindowLibraries can do the opening early and also takes extra OpenGL handles, which
 * ReleaseWindowLibraries gives back, both under one mutex. A library that fails to load stays
 * quiet in Open and becomes an exception only when one of its functions is called.
 */
#include "platform/system/SdlLibraries.h"

#include <dlfcn.h>
#include <limits.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// The SDL libraries are opened when the game first calls into them, not when the
// program starts: loading them with everything they need (sound and picture formats,
// X, Wayland, PulseAudio: some eighty libraries) takes longer than a whole headless
// fight, which draws nothing and plays nothing. Each function below stands in for the
// library's own and hands the call on; the compiler holds every line to the library's
// own declaration. A new SDL call the game makes goes on the list (the link names it).

namespace {

// The values index kNames, failures and the arrays in Open, so a new library goes before
// kLibraries, with its file name at the same position in kNames.
enum Library { Sdl, Ttf, Image, kLibraries };

const char* const kNames[kLibraries] = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libSDL2_image-2.0.so.0"};
// Written inside Open's call_once and read only after Open has returned, which orders the two
// between threads without a lock.
std::string failures[kLibraries];

// Each library once, on whichever thread asks first (the sound device opens on a worker).
void* Open(Library which) {
    // One flag for each library, not one for all: opening Ttf calls Open(Sdl) from inside its own
    // call_once, which would deadlock on a shared flag.
    static std::once_flag once[kLibraries];
    static void* handles[kLibraries] = {};
    std::call_once(once[which], [which] {
        // The result is not looked at here; whether this library loads is decided by its own
        // dlopen below.
        if (which != Sdl) Open(Sdl);  // the others are built on it
        // RTLD_NOW resolves the library's functions at once, so a missing one shows up here as a
        // failed load and not in the middle of a later call. RTLD_LOCAL keeps its names from
        // serving libraries loaded afterwards.
        handles[which] = dlopen(kNames[which], RTLD_NOW | RTLD_LOCAL);
        if (!handles[which]) {
            // The text is copied at once because a later dl call may replace it. The flag counts
            // as done even after a failure, so the library is not tried again and the first reason
            // stays the one reported.
            const char* why = dlerror();
            failures[which] = why ? why : kNames[which];
        }
    });
    return handles[which];
}

// Never returns null: a missing library or a missing function throws, so a forwarder can call the
// result without a check.
void* Symbol(Library which, const char* name) {
    void* handle = Open(which);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + kNames[which] + ": " + failures[which]);
    // The search goes through this handle on purpose. The program defines functions of the same
    // names, and a global search could find the forwarder itself, which would then call itself
    // without end.
    void* f = dlsym(handle, name);
    if (!f) throw std::runtime_error(std::string("cannot find ") + name + " in " + kNames[which]);
    return f;
}

// Guards the list below, and is held during the loading too, so a release on another thread waits
// until the loading is done.
std::mutex aheadMutex;
std::vector<void*> ahead;  // the OpenGL libraries loaded ahead, let go once the window is open

}  // namespace

// The handles from Open are ignored: if SDL or its text library is missing, the first forwarded
// call reports it. These two calls need no lock, since Open does its own locking.
void platform::LoadWindowLibraries() {
    Open(Sdl);
    Open(Ttf);
    std::lock_guard lock(aheadMutex);
    // While handles are held, a repeated call adds no second set. After a release the list is
    // empty and the loading can run again.
    if (!ahead.empty()) return;
    // SDL's OpenGL renderer opens libGL, which picks the vendor's library by the X
    // server; Mesa's then loads the driver named after the device. On Debian every Mesa
    // driver is one file under many names, so loading it under the software one's does
    // that work whatever the device (elsewhere it may be another file, and is let go
    // again unused). A driver folder the user set is left to Mesa.
    for (const char* name : {"libGL.so.1", "libGLX_mesa.so.0"})
        if (void* h = dlopen(name, RTLD_NOW | RTLD_LOCAL)) ahead.push_back(h);
    // Both libraries are needed, because only then is ahead.back() Mesa's, whose folder is asked
    // for next. Returning here or below keeps what was loaded so far in the list for the later
    // release.
    if (ahead.size() < 2 || std::getenv("LIBGL_DRIVERS_PATH")) return;
    // dlinfo is given no buffer size for this request, so the buffer has to hold the longest path.
    char folder[PATH_MAX] = {};
    // Yields the folder Mesa's library was really loaded from, so the driver is looked for beside
    // it: a library in /usr/lib/x86_64-linux-gnu leads to
    // /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so.
    if (dlinfo(ahead.back(), RTLD_DI_ORIGIN, folder) != 0) return;
    const std::string driver = std::string(folder) + "/dri/swrast_dri.so";
    if (void* h = dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL)) ahead.push_back(h);
}

// dlclose only gives back this code's own reference, so a library SDL has opened for the window
// stays loaded. That is why it belongs after the window is open: earlier, the libraries could be
// unloaded and the work lost. Clearing the list makes a second call do nothing, where closing a
// handle twice would take away someone else's reference.
void platform::ReleaseWindowLibraries() {
    std::lock_guard lock(aheadMutex);
    for (void* h : ahead) dlclose(h);
    ahead.clear();
}

// One row for each forwarded function: library, return type, name, parameter list, argument list.
// The two lists stand in parentheses so that their commas do not split them into more macro
// arguments, and a function without parameters has () for both. The arguments must repeat the
// parameter names in the same order; two swapped ones of the same type would still compile. Every
// row but the last ends in a backslash, so a row added at the end needs one put on the row before
// it.
#define POCKET_SDL_FUNCTIONS(X) \
    X(Image, int, IMG_SavePNG, (SDL_Surface* surface, const char* file), (surface, file)) \
    X(Sdl, int, SDL_BuildAudioCVT, (SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate, SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate), (cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate)) \
    X(Sdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev)) \
    X(Sdl, int, SDL_ConvertAudio, (SDL_AudioCVT* cvt), (cvt)) \
    X(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags)) \
    X(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format)) \
    X(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, (void* pixels, int width, int height, int depth, int pitch, Uint32 format), (pixels, width, height, depth, pitch, format)) \
    X(Sdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags), (window, index, flags)) \
    X(Sdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* surface), (surface)) \
    X(Sdl, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h)) \
    X(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags)) \
    X(Sdl, void, SDL_Delay, (Uint32 ms), (ms)) \
    X(Sdl, void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer)) \
    X(Sdl, void, SDL_DestroyTexture, (SDL_Texture* texture), (texture)) \
    X(Sdl, void, SDL_DestroyWindow, (SDL_Window* window), (window)) \
    X(Sdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface)) \
    X(Sdl, void, SDL_GameControllerClose, (SDL_GameController* gamecontroller), (gamecontroller)) \
    X(Sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController* gamecontroller), (gamecontroller)) \
    X(Sdl, const char*, SDL_GameControllerName, (SDL_GameController* gamecontroller), (gamecontroller)) \
    X(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index)) \
    X(Sdl, int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode)) \
    X(Sdl, const char*, SDL_GetCurrentVideoDriver, (), ()) \
    X(Sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect)) \
    X(Sdl, const char*, SDL_GetError, (), ()) \
    X(Sdl, Uint32, SDL_GetMouseState, (int* x, int* y), (x, y)) \
    X(Sdl, Uint64, SDL_GetPerformanceCounter, (), ()) \
    X(Sdl, Uint64, SDL_GetPerformanceFrequency, (), ()) \
    X(Sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h), (renderer, w, h)) \
    X(Sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window)) \
    X(Sdl, Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window)) \
    X(Sdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h)) \
    X(Sdl, int, SDL_Init, (Uint32 flags), (flags)) \
    X(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags)) \
    X(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick* joystick), (joystick)) \
    X(Sdl, void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev)) \
    X(Sdl, int, SDL_LockSurface, (SDL_Surface* surface), (surface)) \
    X(Sdl, void, SDL_MixAudioFormat, (Uint8* dst, const Uint8* src, SDL_AudioFormat format, Uint32 len, int volume), (dst, src, format, len, volume)) \
    X(Sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes), (device, iscapture, desired, obtained, allowed_changes)) \
    X(Sdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on)) \
    X(Sdl, int, SDL_PollEvent, (SDL_Event* event), (event)) \
    X(Sdl, void, SDL_Quit, (), ()) \
    X(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags)) \
    X(Sdl, int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer)) \
    X(Sdl, int, SDL_RenderGeometry, (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices, const int* indices, int num_indices), (renderer, texture, vertices, num_vertices, indices, num_indices)) \
    X(Sdl, void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer)) \
    X(Sdl, int, SDL_RenderReadPixels, (SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch), (renderer, rect, format, pixels, pitch)) \
    X(Sdl, int, SDL_RenderSetClipRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect)) \
    X(Sdl, int, SDL_RenderSetViewport, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect)) \
    X(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value)) \
    X(Sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer* renderer, SDL_BlendMode blendMode), (renderer, blendMode)) \
    X(Sdl, int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a)) \
    X(Sdl, int, SDL_SetTextureBlendMode, (SDL_Texture* texture, SDL_BlendMode blendMode), (texture, blendMode)) \
    X(Sdl, int, SDL_SetTextureScaleMode, (SDL_Texture* texture, SDL_ScaleMode scaleMode), (texture, scaleMode)) \
    X(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags)) \
    X(Sdl, void, SDL_SetWindowMinimumSize, (SDL_Window* window, int min_w, int min_h), (window, min_w, min_h)) \
    X(Sdl, void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y)) \
    X(Sdl, void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h)) \
    X(Sdl, int, SDL_ShowSimpleMessageBox, (Uint32 flags, const char* title, const char* message, SDL_Window* window), (flags, title, message, window)) \
    X(Sdl, void, SDL_StartTextInput, (), ()) \
    X(Sdl, void, SDL_StopTextInput, (), ()) \
    X(Sdl, void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev)) \
    X(Sdl, void, SDL_UnlockSurface, (SDL_Surface* surface), (surface)) \
    X(Sdl, int, SDL_UpdateTexture, (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch), (texture, rect, pixels, pitch)) \
    X(Sdl, int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout)) \
    X(Sdl, char*, SDL_getenv, (const char* name), (name)) \
    X(Ttf, void, TTF_CloseFont, (TTF_Font* font), (font)) \
    X(Ttf, int, TTF_FontHeight, (const TTF_Font* font), (font)) \
    X(Ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font)) \
    X(Ttf, int, TTF_Init, (), ()) \
    X(Ttf, int, TTF_MeasureUTF8, (TTF_Font* font, const char* text, int measure_width, int* extent, int* count), (font, text, measure_width, extent, count)) \
    X(Ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize)) \
    X(Ttf, void, TTF_Quit, (), ()) \
    X(Ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font* font, const char* text, SDL_Color fg), (font, text, fg)) \
    X(Ttf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting)) \
    X(Ttf, void, TTF_SetFontOutline, (TTF_Font* font, int outline), (font, outline)) \
    X(Ttf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h), (font, text, w, h))

// Turns a row into a function with the library's own name and C linkage, so calls in the game link
// to it unchanged. The static is set on the first call, safely between threads, and later calls go
// straight through the pointer, whose type comes from the header's declaration. For TTF_FontHeight
// the first call runs Symbol, Open(Ttf), Open(Sdl), then dlsym. If Symbol throws, the static stays
// unset and the next call asks again.
#define POCKET_FORWARD(library, result, name, parameters, arguments)                             \
    extern "C" result name parameters {                                                          \
        static const auto real = reinterpret_cast<decltype(&::name)>(Symbol(library, #name));     \
        return real arguments;                                                                   \
    }
// Writes out all the forwarders; a name listed twice would be defined twice and not compile.
POCKET_SDL_FUNCTIONS(POCKET_FORWARD)
