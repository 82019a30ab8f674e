// Banner placement: one object that adds the banner and moves it into the bottom right
// corner of the display, and the same placement again whenever the display's size changes.
#pragma once

#include "platform/world.h"

namespace ronda::ads {

void register_ads(Registry& reg);

// The display's size changed (a rotation, a resized window): once the banner is up it is
// placed again by the same rule, with its log line. Nothing happens when the size is the one
// it was placed for.
void follow_display(World& w);

}  // namespace ronda::ads
