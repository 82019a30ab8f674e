// The start screen, the main and game menus, the start button's controller, and the rate
// and instructions buttons.
#pragma once

#include <string>

#include "platform/world.h"

namespace ronda::menus {

struct StoreLink {
    std::string url;  // the app's page in the platform's app store
};

void register_menus(Registry& reg, StoreLink store);

}  // namespace ronda::menus
