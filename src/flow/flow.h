// Screens and navigation: what stands on each of the seven screens, and the controls that
// change, restart or end a screen.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "flow/globals.h"
#include "platform/world.h"

namespace ronda::flow {

inline constexpr std::string_view kStartScreen = "inicio";

// What a platform that cut a run short (a reloaded page, a closed tab) kept of it for the
// next start: the language, the six scores and the panel mode of the moment it was kept.
struct Carried {
    int idioma = 0;
    int n = 1;
    std::array<long, 6> e{};
};

// Sets the globals a run starts with and names its first screen. Without a carried state, or
// with one that is not a run's (no language, a panel mode that does not exist), that is the
// start screen, whose controller sets the start-up values. With one, the run goes on from the
// main menu in that language with those scores; the panel mode is the one every way into the
// main menu leaves, 1, since the next play screen must be entered with it.
std::string_view start(Globals& g, const std::optional<Carried>& carried);

// Registers the navigation controls and the seven screens.
void register_flow(Registry& reg);

// The game code's play screen: temas for 1, 2 and 4, reight for 3, rmovies for 5.
std::string_view play_screen_for(int juego);

}  // namespace ronda::flow
