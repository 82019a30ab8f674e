// Screens and navigation: what stands on each of the seven screens, and the controls that
// change, restart or end a screen.
#pragma once

#include <string_view>

#include "flow/globals.h"
#include "platform/world.h"

namespace ronda::flow {

inline constexpr std::string_view kStartScreen = "inicio";

// Registers the navigation controls and the seven screens.
void register_flow(Registry& reg);

// The game code's play screen: temas for 1, 2 and 4, reight for 3, rmovies for 5.
std::string_view play_screen_for(int juego);

}  // namespace ronda::flow
