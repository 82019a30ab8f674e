// Banner placement: one object that adds the banner and moves it into the bottom right
// corner of the display.
#pragma once

#include "platform/world.h"

namespace ronda::ads {

void register_ads(Registry& reg);

}  // namespace ronda::ads
