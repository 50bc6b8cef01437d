// The yardstick for the window's start: an SDL window of the game's size
// (600 x 800 unless given) that fills its surface once, shows it, and exits,
// printing when that frame was shown as the game's log does
// ("[Driver] first frame shown at N us since 1970"), so that
// bench/startup_time.sh can set the game's first frame beside it.
//   empty_window [width height]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int w = argc >= 3 ? std::atoi(argv[1]) : 600, h = argc >= 3 ? std::atoi(argv[2]) : 800;
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "empty_window: the size must be two positive whole numbers\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "empty_window: cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "empty_window: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 90, 200));
    SDL_UpdateWindowSurface(window);
    const auto shown = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("[Driver] first frame shown at %lld us since 1970\n", static_cast<long long>(shown.count()));
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
