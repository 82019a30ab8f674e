// Banner placement: one object that adds the banner and moves it into the bottom right
// corner of the display, and the same placement again whenever the display's size changes.
#pragma once

#include <string>

#include "platform/world.h"

namespace ronda::ads {

void register_ads(Registry& reg);

// The display's size changed (a rotation, a resized window): once the banner is up it is
// placed again by the same rule, with its log line. Nothing happens when the size is the one
// it was placed for.
void follow_display(World& w);

// What a house banner says when no ad network fills it: Ronda's own offer to pass the app on,
// in the player's language (idioma 0, before one is chosen: both). With the browser app's
// address, the banner names it and a click opens it there, where its own banner shows the
// QR code for the phones; without one it only tells.
struct HouseOffer {
    std::string title, line;
    std::string opens;  // the address a click opens, or empty
};
HouseOffer house_offer(int idioma, const std::string& site_url);

}  // namespace ronda::ads
