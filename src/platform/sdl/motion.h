// Whether the desktop asks applications for less motion: GNOME's "enable-animations" turned
// off (Settings, Accessibility, Reduce Animation), read through GSettings where its schema is
// installed. Elsewhere, or without the schema, motion is as usual.
#pragma once

namespace ronda::sdl {

bool reduced_motion();

}  // namespace ronda::sdl
