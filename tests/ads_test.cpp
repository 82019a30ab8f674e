// Banner placement: bottom right of the display, in display pixels, once a run.
#include <gtest/gtest.h>

#include "ads/ads.h"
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

// The house banner's own offer: the player's language (both before one is chosen), no debug
// text, and with the browser app's address a click that opens its pass-it-on view.
TEST(HouseOffer, SpeaksThePlayersLanguageAndOpensOnlyAGivenAddress) {
    struct Case {
        int idioma;
        std::string site;
        std::string title, line, opens;
    } cases[] = {
        {0, "", "\u00a1P\u00e1salo! \u00b7 Pass it on!", "Ronda en el m\u00f3vil \u00b7 on a phone",
         ""},
        {1, "", "\u00a1P\u00e1salo a otro m\u00f3vil!", "Ronda se juega en su navegador", ""},
        {2, "", "Pass it on to a phone!", "Ronda plays in a phone's browser", ""},
        {1, "https://ronda.example.org/", "\u00a1P\u00e1salo! Clic: su c\u00f3digo QR",
         "ronda.example.org", "https://ronda.example.org/#pass-it-on"},
        {2, "http://192.168.1.20:8000/juego/", "Pass it on! Click: its QR code",
         "192.168.1.20:8000/juego", "http://192.168.1.20:8000/juego/#pass-it-on"},
        // An address with a fragment of its own is opened as it is.
        {0, "https://ronda.example.org/#x", "\u00a1P\u00e1salo! \u00b7 Pass it on!",
         "ronda.example.org/#x", "https://ronda.example.org/#x"},
    };
    for (const auto& c : cases) {
        const ads::HouseOffer o = ads::house_offer(c.idioma, c.site);
        EXPECT_EQ(o.title, c.title) << c.idioma << " " << c.site;
        EXPECT_EQ(o.line, c.line) << c.idioma << " " << c.site;
        EXPECT_EQ(o.opens, c.opens) << c.idioma << " " << c.site;
        for (const char* debug : {"ad here", "anuncio", "320", "banner"}) {
            EXPECT_EQ(o.title.find(debug), std::string::npos) << debug;
            EXPECT_EQ(o.line.find(debug), std::string::npos) << debug;
        }
    }
}

}  // namespace
}  // namespace ronda::testing
