// The round time: its store in "data.ini" ([Datos] tiempo), the settings screen and its plus
// and minus controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"
#include "platform/world.h"

namespace ronda::settings {

inline constexpr std::string_view kFile = "data.ini";
inline constexpr double kDefaultRoundTime = 60;

// Reads the round time afresh; 60 when the file, the section or the key is missing, or
// when the stored text is not a finite number.
double read_round_time(Storage& storage);
double parse_round_time(std::string_view ini_text);

// The text of data.ini with the round time set to `seconds`: only the value of the
// "tiempo" line changes (or that line, or the [Datos] section, is added), and every other
// byte stays as it was. A text too odd to place the value in safely gets a refusal, which
// says why, instead.
struct Edited {
    std::string text;
    std::string refusal;
};
Edited with_round_time(const std::optional<std::string>& text, double seconds);

// Writes the round time. False when the file could not take it (the store has said why
// and holds the value in memory).
bool write_round_time(Storage& storage, double seconds);
// Plus (delta > 0) or minus: reads and writes in one step under the store's lock, so two
// copies of the app pressing at once lose no change; within the bounds only.
bool step_round_time(Storage& storage, double delta);

// The round time the settings screen showed in its last drawn frame; none off that screen
// or before its first frame. Lets a platform tell of a change without reading the file again.
std::optional<double> shown_round_time(World& w);

void register_settings(Registry& reg);

}  // namespace ronda::settings
