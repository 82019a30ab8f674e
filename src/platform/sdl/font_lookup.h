// Finds a system font's file through fontconfig. Shared by the desktop app and the content
// checks, which measure text in the same faces the app draws with.
#pragma once

#include <string>

namespace ronda::sdl {

struct FontLookup {
    std::string file;     // what fontconfig picked; empty if nothing
    bool exact = false;   // the family and weight asked for, not a stand-in
    std::string problem;  // why not exact, for a message
};

FontLookup find_font(const std::string& family, bool bold);

}  // namespace ronda::sdl
