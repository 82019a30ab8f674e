// Banner placement: bottom right of the display, in display pixels, once a run.
#include <gtest/gtest.h>

#include "harness.h"

namespace ronda::testing {
namespace {

TEST(Banner, PlacedInTheBottomRightCornerAndLogged) {
    struct Case {
        int dw, dh;
        double bw, bh;
        double x, y;
        std::string line;
    } cases[] = {
        {480, 800, 300, 60, 180, 740, "Moving banner: 180,740"},
        {720, 1280, 720, 50, 0, 1230, "Moving banner: 0,1230"},
        {480, 800, 0, 0, 480, 800, "Moving banner: 480,800"},
    };
    for (auto& c : cases) {
        Harness h(1, c.dw, c.dh, c.bw, c.bh);
        h.run(1);
        EXPECT_EQ(h.ads.added, 1);
        EXPECT_EQ(h.ads.kind, 1);
        EXPECT_EQ(h.ads.unit_id, app::BuildSettings::from_build().banner_id);
        EXPECT_TRUE(h.ads.moved);
        EXPECT_EQ(h.ads.x, c.x);
        EXPECT_EQ(h.ads.y, c.y);
        EXPECT_EQ(h.log.lines, (std::vector<std::string>{"Add banner", c.line}));
        EXPECT_EQ(h.g().bottomRight, 1);
    }
}

TEST(Banner, OneBannerPerRunWhereverThePlayersGo) {
    Harness h;
    h.choose_language(1);
    h.open_game("movies");
    h.tap("obotonnuevotema");
    h.tap("obotonvolver");
    h.run(25);
    h.tap("obotonajustes");
    h.run(2);
    EXPECT_EQ(h.ads.added, 1);
    EXPECT_EQ(h.log.lines.size(), 2u);
}

// A rotation or a resized window: the banner goes to the new bottom right corner by the same
// rule, with its log line, and no second banner is added.
TEST(Banner, FollowsTheDisplayWhenItsSizeChanges) {
    struct Case {
        int w, h;
        std::vector<std::string> new_lines;
        double x, y;
    } cases[] = {
        {800, 480, {"Moving banner: 500,420"}, 500, 420},  // turned to landscape
        {800, 480, {}, 500, 420},                          // the same size again: nothing to do
        {480, 800, {"Moving banner: 180,740"}, 180, 740},  // and back
        {300, 800, {"Moving banner: 0,740"}, 0, 740},      // as narrow as the banner
    };
    Harness h(1, 480, 800, 300, 60);
    h.run(1);
    h.choose_language(2);
    h.open_game("pictionary");  // the start screen and its banner object are long gone
    std::vector<std::string> want = h.log.lines;
    for (auto& c : cases) {
        h.display.resize(c.w, c.h);
        h.app.display_changed();
        want.insert(want.end(), c.new_lines.begin(), c.new_lines.end());
        EXPECT_EQ(h.log.lines, want) << c.w << "x" << c.h;
        EXPECT_EQ(h.ads.x, c.x);
        EXPECT_EQ(h.ads.y, c.y);
    }
    EXPECT_EQ(h.ads.added, 1);
}

}  // namespace
}  // namespace ronda::testing
