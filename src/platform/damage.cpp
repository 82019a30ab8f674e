#include "platform/damage.h"

#include <algorithm>
#include <cstddef>

namespace ronda {
namespace {

// Past this many boxes, one box around them all costs less than painting each item per box.
constexpr std::size_t kMaxRegions = 12;
// Past this share of the screen, one full paint is cheaper than clipping to the regions.
constexpr float kFullShare = 0.6f;

// Boxes that touch or overlap become one, so no pixel is painted twice.
bool touching(const Region& a, const Region& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

Region united(const Region& a, const Region& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Region clipped(const Region& a, const Region& b) {
    Region r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
             std::min(a.y1, b.y1)};
    return r.empty() ? Region{} : r;
}

bool overlaps(const Region& a, const Region& b) {
    return !clipped(a, b).empty();
}

Damage damage(const DrawList& before, const std::vector<Region>& before_bounds,
              const DrawList& after, const std::vector<Region>& after_bounds, Region screen,
              const std::vector<Region>& also) {
    Damage d;
    if (before.background != after.background || before_bounds.size() != before.items.size() ||
        after_bounds.size() != after.items.size()) {
        d.full = true;
        return d;
    }
    const auto& a = before.items;
    const auto& b = after.items;
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head] &&
           before_bounds[head] == after_bounds[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail] &&
           before_bounds[a.size() - 1 - tail] == after_bounds[b.size() - 1 - tail])
        ++tail;

    std::vector<Region> boxes;
    auto add = [&](const Region& r) {
        Region c = clipped(r, screen);
        if (!c.empty()) boxes.push_back(c);
    };
    const std::size_t na = a.size() - head - tail, nb = b.size() - head - tail;
    if (na == nb) {
        // Same length: a pixel no changed item touches, in either frame, meets the same items
        // in the same order in both.
        for (std::size_t k = head; k < head + na; ++k) {
            if (a[k] == b[k] && before_bounds[k] == after_bounds[k]) continue;
            add(before_bounds[k]);
            add(after_bounds[k]);
        }
    } else {
        for (std::size_t k = head; k < head + na; ++k) add(before_bounds[k]);
        for (std::size_t k = head; k < head + nb; ++k) add(after_bounds[k]);
    }

    for (const Region& r : also) add(r);

    // Merge until no two boxes touch.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (touching(boxes[i], boxes[j])) {
                    boxes[i] = united(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    if (boxes.size() > kMaxRegions) {
        Region all;
        for (const Region& r : boxes) all = united(all, r);
        boxes.assign(1, all);
    }
    float area = 0;
    for (const Region& r : boxes) area += r.area();
    if (area > kFullShare * screen.area()) {
        d.full = true;
        return d;
    }
    d.regions = std::move(boxes);
    return d;
}

}  // namespace ronda
