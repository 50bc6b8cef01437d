#pragma once
// The SDL2, SDL2_mixer and SDL2_ttf functions the engine calls (the mixer's and the fonts' errors are
// SDL's: Sdl().SDL_GetError()), taken from
// their libraries when first needed (see LateLibrary): a headless run opens
// none of them. Call them as Sdl().SDL_PollEvent(&e), Mixer().Mix_Playing(-1),
// Ttf().TTF_Init(); each throws LateLibraryError when its library is missing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace Engine {

#define SKYRUNG_SDL_FUNCTIONS(X)                                                                                     \
    X(SDL_ComposeCustomBlendMode) X(SDL_ConvertSurfaceFormat) X(SDL_CreateRenderer) X(SDL_CreateTexture)             \
    X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_DisableScreenSaver)  \
    X(SDL_EnableScreenSaver) X(SDL_FreeSurface) X(SDL_GameControllerClose) X(SDL_GameControllerGetJoystick)          \
    X(SDL_GameControllerName) X(SDL_GameControllerOpen) X(SDL_GetCurrentAudioDriver) X(SDL_GetCurrentVideoDriver)    \
    X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetHint) X(SDL_GetNumVideoDisplays)  \
    X(SDL_GetNumVideoDrivers) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_GetVideoDriver)              \
    X(SDL_GetWindowFlags) X(SDL_GetWindowPosition) X(SDL_GetWindowSize) X(SDL_InitSubSystem)                        \
    X(SDL_IsGameController) X(SDL_JoystickInstanceID) X(SDL_LockSurface) X(SDL_OpenURL) X(SDL_PollEvent)             \
    X(SDL_QuitSubSystem) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderFillRect) X(SDL_RenderFlush)               \
    X(SDL_RenderGeometry) X(SDL_RenderPresent) X(SDL_RenderReadPixels) X(SDL_RenderSetClipRect)                      \
    X(SDL_SetHint) X(SDL_SetRenderDrawBlendMode) X(SDL_SetRenderDrawColor) X(SDL_SetTextureBlendMode)                \
    X(SDL_SetTextureScaleMode) X(SDL_SetWindowFullscreen) X(SDL_SetWindowMinimumSize) X(SDL_ShowCursor)              \
    X(SDL_UnlockSurface) X(SDL_UpdateTexture) X(SDL_WasInit) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)      \
    X(SDL_GetWindowSizeInPixels) X(SDL_ConvertPixels) X(SDL_GL_GetProcAddress) X(SDL_FillRect)                    \
    X(SDL_GetWindowDisplayMode) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_SetWindowIcon)   \
    X(SDL_RWFromConstMem)

#define SKYRUNG_MIXER_FUNCTIONS(X)                                                                                   \
    X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_HaltChannel) X(Mix_OpenAudioDevice)             \
    X(Mix_PlayChannel) X(Mix_Playing) X(Mix_QuickLoad_RAW) X(Mix_Volume)

#define SKYRUNG_TTF_FUNCTIONS(X)                                                                                     \
    X(TTF_CloseFont) X(TTF_FontHeight) X(TTF_FontLineSkip) X(TTF_Init) X(TTF_OpenFontRW) X(TTF_RenderUTF8_Blended)   \
    X(TTF_SetFontHinting) X(TTF_SizeUTF8) X(TTF_WasInit)

#define SKYRUNG_LATE_SLOT(f) decltype(&::f) f = nullptr;

struct SdlFunctions {
    SKYRUNG_SDL_FUNCTIONS(SKYRUNG_LATE_SLOT)
};
struct MixerFunctions {
    SKYRUNG_MIXER_FUNCTIONS(SKYRUNG_LATE_SLOT)
};
struct TtfFunctions {
    SKYRUNG_TTF_FUNCTIONS(SKYRUNG_LATE_SLOT)
};

#undef SKYRUNG_LATE_SLOT

const SdlFunctions& Sdl();
const MixerFunctions& Mixer();
const TtfFunctions& Ttf();
// Whether SDL2 has been loaded (nothing of it can be running before).
bool SdlLoaded();

} // namespace Engine
