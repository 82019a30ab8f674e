// The round time: its store in "data.ini" ([Datos] tiempo), the settings screen and its plus
// and minus controls.
#pragma once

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

// Writes the round time, keeping every other section, key and comment of the file.
bool write_round_time(Storage& storage, double seconds);

void register_settings(Registry& reg);

}  // namespace ronda::settings
