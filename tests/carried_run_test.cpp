// A run that goes on from what the platform kept of the last one (a reloaded page): it opens
// on the main menu in the kept language with the kept scores, and plays on as any run does.
#include <gtest/gtest.h>

#include "harness.h"
#include "play/play.h"

namespace ronda::testing {
namespace {

struct Carried : Harness {
    explicit Carried(std::optional<flow::Carried> c) : Harness(1, 720, 1280, 320, 50, c) {}
};

TEST(CarriedRun, OpensOnTheMainMenuInItsLanguageWithItsScores) {
    struct Case {
        int idioma;
        std::string_view play_label;
    } cases[] = {{1, "JUGAR"}, {2, "PLAY"}};
    for (auto& c : cases) {
        Carried h(flow::Carried{c.idioma, 1, {0, 2, -3, 0, 0, 7}});
        auto lines = h.trace.take();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find("\"screen\":\"menu2\""), std::string::npos) << lines.front();
        h.run(1);
        EXPECT_EQ(h.world().screen_name(), "menu2");
        EXPECT_EQ(h.g().idioma, c.idioma);
        EXPECT_TRUE(h.shows_text(c.play_label)) << "the main menu drawn in its language";
        EXPECT_EQ(h.g().e, (std::array<long, 6>{0, 2, -3, 0, 0, 7}));
        EXPECT_TRUE(h.sounds.empty()) << "nothing sounds at a start";
    }
}

TEST(CarriedRun, TheNextPlayScreenHasItsScoreboardWhateverPanelModeWasKept) {
    // A reload on the rules panel (0) or on a scoreboard (2) must not leave the next play
    // screen without its score buttons.
    for (int n : {0, 1, 2}) {
        Carried h(flow::Carried{2, n, {5, 0, 0, 0, 0, 0}});
        h.run(1);
        EXPECT_EQ(h.g().n, 1);
        h.open_game("pictionary");
        EXPECT_EQ(h.g().n, 2) << "kept panel mode " << n;
        EXPECT_EQ(h.world().count("oe1mas"), 1) << "kept panel mode " << n;
        h.tap("oe1mas");
        h.run(1);
        EXPECT_EQ(h.g().e[0], 6) << "scores go on from the kept ones";
        EXPECT_TRUE(h.shows_text("6"));
    }
}

TEST(CarriedRun, WhatIsNoRunsStateStartsAFreshRun) {
    struct Case {
        const char* what;
        std::optional<flow::Carried> carried;
    } cases[] = {
        {"nothing kept", std::nullopt},
        {"no language", flow::Carried{0, 1, {4, 0, 0, 0, 0, 0}}},
        {"a language that does not exist", flow::Carried{3, 1, {4, 0, 0, 0, 0, 0}}},
        {"a panel mode that does not exist", flow::Carried{1, 5, {4, 0, 0, 0, 0, 0}}},
        {"a negative panel mode", flow::Carried{1, -1, {4, 0, 0, 0, 0, 0}}},
    };
    for (auto& c : cases) {
        Carried h(c.carried);
        h.run(1);
        EXPECT_EQ(h.world().screen_name(), "inicio") << c.what;
        EXPECT_EQ(h.g().idioma, 0) << c.what;
        EXPECT_EQ(h.g().e, (std::array<long, 6>{})) << c.what;
        EXPECT_EQ(h.g().n, 1) << c.what;
    }
}

}  // namespace
}  // namespace ronda::testing
