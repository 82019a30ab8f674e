// The play screens: their controllers (entry, countdown, drawing), the circle, the word box,
// the hint arrows, and the panel (scoreboard with its score buttons, or the rules).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace ronda::play {

void register_play(Registry& reg);

// What a play screen's controller holds, for the simulator and the tests.
struct PlayState {
    std::string kind;
    int i = 0;
    std::vector<int> numero;  // the drawn indices, in order
    std::vector<std::string> entries;
    int mostrar = 0;
    double tiempo = 0;
    int timer = 0;
    bool started = false;  // the circle has had its start press
};
std::optional<PlayState> play_state(World& w);
// Whether a play screen is up: play_state() without copying what it holds.
bool on_play_screen(World& w);

// The game's name as the title band shows it (the same in both languages); empty for a code
// that is no game.
std::string_view game_name(int juego);

}  // namespace ronda::play
