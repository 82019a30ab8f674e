// The yardstick for the desktop app's idle cost: an empty SDL window, with the app's renderer
// settings, that clears and presents 30 times a second on the same frame clock. What the app
// spends beyond this is its own.
//   empty_window [WxH]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/canvas.h"
#include "platform/loop.h"

// Sleeps in SDL's event wait until the frame clock's next frame is due, feeds the clock the time
// that really passed, and paints once if a frame came due. Both halves of the loop measure from
// `last`: time already spent since the previous advance shortens the next wait, then counts in the
// next advance. The exit status is 2 for a bad size argument and 1 when SDL gives no video, window
// or renderer.
int main(int argc, char** argv) {
    int w = 450, h = 800;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: empty_window [WxH]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win =
        SDL_CreateWindow("Ronda empty window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r && win) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    ronda::FrameClock clock;
    auto last = Clock::now();
    long presented = 0;
    for (bool quit = false; !quit;) {
        auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - last);
        std::int64_t wait_ns = clock.ns_to_next() - since.count();
        // Rounded up to whole milliseconds, since waking early would find no frame due and go
        // round again: 33'333'333 ns waits 34 ms, 1 ns waits 1 ms. An overdue frame waits 0, a
        // plain poll.
        int wait_ms = wait_ns <= 0 ? 0 : static_cast<int>((wait_ns + 999'999) / 1'000'000);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait_ms)) {
            do {
                if (e.type == SDL_QUIT) quit = true;
            } while (SDL_PollEvent(&e));
        }
        auto now = Clock::now();
        int frames =
            clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
        // Several frames due at once are painted once, so `presented` counts paints, not clock
        // frames.
        if (frames > 0) {
            const ronda::Color c = ronda::palette::paper;
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
            SDL_RenderClear(r);
            SDL_RenderPresent(r);
            ++presented;
        }
    }
    std::fprintf(stderr, "empty_window: presented %ld frames\n", presented);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
