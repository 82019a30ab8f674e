// What changed between the frame on screen and the next one, as the regions a backend must
// paint again. A backend gives each item's bounds (every pixel the item may touch, in whatever
// units it paints in); what lies outside the regions is painted by the same items in the same
// order in both frames, so it is left as it is. Work then follows what changed on screen, not
// the size of the screen, and a frame equal to the last one paints nothing.
#pragma once

#include <vector>

#include "platform/canvas.h"

namespace ronda {

struct Region {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: x0 <= x < x1

    bool empty() const { return !(x1 > x0 && y1 > y0); }
    float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    friend bool operator==(const Region&, const Region&) = default;
};

Region united(const Region& a, const Region& b);   // the box around both (empty ones ignored)
Region clipped(const Region& a, const Region& b);  // what they share
bool overlaps(const Region& a, const Region& b);   // share any area

struct Damage {
    bool full = false;            // paint everything: the regions would cover most of it
    std::vector<Region> regions;  // disjoint boxes inside the screen; none: nothing changed
    bool none() const { return !full && regions.empty(); }
};

// The regions that turn a picture of `before` into one of `after`. Items equal at the same
// place in both lists (after the common head and tail are set aside) cost nothing; a changed
// item costs its old bounds and its new ones; where the middle parts differ in length, every
// item there does. A new background, or regions covering most of the screen, make it full.
// `also`: boxes the backend needs painted again for its own reasons (something it lays over
// the picture moved).
Damage damage(const DrawList& before, const std::vector<Region>& before_bounds,
              const DrawList& after, const std::vector<Region>& after_bounds, Region screen,
              const std::vector<Region>& also = {});

}  // namespace ronda
