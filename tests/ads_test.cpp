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

}  // namespace
}  // namespace ronda::testing
