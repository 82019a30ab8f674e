// The app's global state: a handful of numbers that live for one run and are never stored.
#pragma once

#include <array>
#include <string>

namespace ronda {

struct Globals {
    int idioma = 0;           // 0 none chosen yet, 1 Spanish, 2 English
    int juego = 0;            // 1 PICTIONARY, 2 DEFINER, 3 EIGHT WORDS, 4 PASSWORD, 5 MOVIES
    int n = 0;                // panel mode: 0 rules, 1 scoreboard requested, 2 scoreboard shown
    std::array<long, 6> e{};  // team scores, unbounded
    std::string bannerId;     // banner unit identifier, from the build settings
    int bottomRight = 0;
    // Whether the banner is up, and the display size it was last placed for.
    bool banner_added = false;
    int banner_display_w = 0, banner_display_h = 0;
};

}  // namespace ronda
