// Which regions a frame must paint again: the changed items' old and new boxes, nothing when
// the lists are equal, everything when the background changes or most of the screen did.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/damage.h"

namespace ronda {
namespace {

const Region kScreen{0, 0, 100, 100};

// A frame: an item per box, an image named by its letter, so equal boxes make equal items.
struct Frame {
    std::vector<std::pair<std::string, Region>> items;
    Color background = palette::paper;
};

// Fills bounds in step with the items, so bounds[k] is the box of items[k] when both go to
// damage(). A Region holds two corners but an ImageItem a corner and a size: {10, 10, 20, 20}
// becomes an image at 10, 10 that is 10 wide and 10 high.
DrawList list(const Frame& f, std::vector<Region>& bounds) {
    DrawList l;
    l.background = f.background;
    bounds.clear();
    for (const auto& [name, r] : f.items) {
        l.items.push_back(ImageItem{name, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        bounds.push_back(r);
    }
    return l;
}

struct Case {
    const char* what;
    Frame before, after;
    // When true, regions is not compared, so those cases leave it empty.
    bool full;
    std::vector<Region> regions;
};

TEST(Damage, RegionsForEachKindOfChange) {
    const Region a{10, 10, 20, 20}, b{50, 50, 60, 60}, c{80, 10, 90, 20};
    const Region a_moved{11, 10, 21, 20};
    // Moving a from x 10..20 to 11..21 makes overlapping boxes, hence one region, 10..21. At the
    // edge, {-10, -10, 5, 5} and {-9, -10, 6, 5} join to {-10, -10, 6, 5}, which the screen cuts
    // to {0, 0, 6, 5}. The last case covers 90 x 90 = 8100 of the screen's 10000 units.
    const std::vector<Case> cases = {
        {"equal lists", {{{"a", a}, {"b", b}}}, {{{"a", a}, {"b", b}}}, false, {}},
        {"one item moves: its old and new box, as one",
         {{{"a", a}, {"b", b}}},
         {{{"a", a_moved}, {"b", b}}},
         false,
         {{10, 10, 21, 20}}},
        {"the same box, another image", {{{"a", a}, {"b", b}}}, {{{"a", a}, {"z", b}}}, false, {b}},
        {"two far apart change: two regions",
         {{{"a", a}, {"b", b}, {"c", c}}},
         {{{"z", a}, {"b", b}, {"y", c}}},
         false,
         {a, c}},
        {"an item added in the middle",
         {{{"a", a}, {"c", c}}},
         {{{"a", a}, {"b", b}, {"c", c}}},
         false,
         {b}},
        {"an item removed at the end", {{{"a", a}, {"b", b}}}, {{{"a", a}}}, false, {b}},
        {"an item removed at the start", {{{"a", a}, {"b", b}}}, {{{"b", b}}}, false, {a}},
        {"two items swap order: both boxes",
         {{{"a", a}, {"b", b}}},
         {{{"b", b}, {"a", a}}},
         false,
         {a, b}},
        {"a box past the screen's edge is cut to it",
         {{{"a", {-10, -10, 5, 5}}}},
         {{{"a", {-9, -10, 6, 5}}}},
         false,
         {{0, 0, 6, 5}}},
        {"a box wholly off screen costs nothing",
         {{{"a", {-30, 0, -20, 10}}}},
         {{{"a", {-31, 0, -21, 10}}}},
         false,
         {}},
        {"a new background", {{{"a", a}}}, {{{"a", a}}, palette::white}, true, {}},
        {"most of the screen", {{{"a", a}}}, {{{"a", {0, 0, 90, 90}}}}, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Region> bb, ab;
        DrawList before = list(k.before, bb), after = list(k.after, ab);
        Damage d = damage(before, bb, after, ab, kScreen);
        EXPECT_EQ(d.full, k.full);
        if (k.full) continue;
        auto got = d.regions, want = k.regions;
        // The order of the regions is not part of what is tested, so both sides are sorted by left
        // edge, then top.
        auto order = [](const Region& p, const Region& q) {
            return std::tie(p.x0, p.y0) < std::tie(q.x0, q.y0);
        };
        std::sort(got.begin(), got.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(got, want);
    }
}

TEST(Damage, RegionsNeverOverlapAndCoverEveryChange) {
    // A row of small items, every other one moved down a little: overlapping neighbours merge.
    Frame before, after;
    // Item k spans x from 3k to 3k + 4, sharing one unit with the next. Even items stay put; item
    // 1 goes from {3, 0, 7, 4} to {3, 1, 7, 5}.
    for (int k = 0; k < 30; ++k) {
        const float x = static_cast<float>(k) * 3;
        before.items.push_back({std::to_string(k), {x, 0, x + 4, 4}});
        after.items.push_back(
            {std::to_string(k), {x, k % 2 ? 1.0f : 0.0f, x + 4, k % 2 ? 5.0f : 4.0f}});
    }
    std::vector<Region> bb, ab;
    DrawList b = list(before, bb), a = list(after, ab);
    Damage d = damage(b, bb, a, ab, kScreen);
    ASSERT_FALSE(d.full);
    // With no regions, the overlap loop below would pass without comparing anything.
    ASSERT_FALSE(d.regions.empty());
    for (size_t i = 0; i < d.regions.size(); ++i)
        for (size_t j = i + 1; j < d.regions.size(); ++j)
            EXPECT_FALSE(overlaps(d.regions[i], d.regions[j]));
    // Summing the clipped areas measures coverage only if the regions do not overlap, as checked
    // above; a shared part would count twice. Each old or new box of a moved item must reach its
    // whole area, 4 x 4 = 16.
    for (size_t k = 0; k < ab.size(); ++k) {
        if (bb[k] == ab[k]) continue;
        for (const Region& changed : {bb[k], ab[k]}) {
            float covered = 0;
            for (const Region& r : d.regions) covered += clipped(changed, r).area();
            EXPECT_FLOAT_EQ(covered, changed.area()) << "item " << k;
        }
    }
}

TEST(Damage, BoundsThatChangeAloneCount) {
    // The same item measured anew (a font that arrived late) covers other pixels.
    std::vector<Region> bb{{10, 10, 20, 20}}, ab{{10, 10, 30, 20}};
    // One list serves as both before and after, so only the bounds can reveal the change. The
    // wider box contains the old one, so their union is the single region expected.
    DrawList l;
    l.items.push_back(TextItem{"hola", Font::font0, 10, 10, Align::left, std::nullopt, {}});
    Damage d = damage(l, bb, l, ab, kScreen);
    ASSERT_EQ(d.regions.size(), 1u);
    EXPECT_EQ(d.regions[0], (Region{10, 10, 30, 20}));
}

}  // namespace
}  // namespace ronda
