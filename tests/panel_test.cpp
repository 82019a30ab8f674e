// The panel above the title band: scoreboard with its score buttons, or the rules.
#include <gtest/gtest.h>

#include <set>

#include "content/content.h"
#include "harness.h"

namespace ronda::testing {
namespace {

// Drives the game through a headless harness and checks the panel's two states: n is 2 while the
// scoreboard and its twelve buttons are up, and 0 while the rules text replaces them. Panel walks
// the menus to a fresh play screen, and each test then taps the toggle, the score buttons, or the
// buttons that restart or leave. State is read back from the globals, the live objects and the
// drawn texts, so a change must show in all the places a test looks.
constexpr std::array<std::string_view, 12> kScoreKinds{"oe1mas", "oe1menos", "oe2mas", "oe2menos",
                                                       "oe3mas", "oe3menos", "oe4mas", "oe4menos",
                                                       "oe5mas", "oe5menos", "oe6mas", "oe6menos"};

// Sums over the kinds, so a missing button and a doubled one could cancel out; the first-frame
// test therefore checks each kind for exactly one.
int score_buttons(Harness& h) {
    int n = 0;
    for (auto k : kScoreKinds) n += h.world().count(k);
    return n;
}

struct Panel : Harness {
    explicit Panel(std::string_view game = "pictionary", int idioma = 2) {
        choose_language(idioma);
        tap("obotonjugar");
        run(1);
        down(game);
        run(1);  // the game button's frame; the play screen's first frame is next
        up();
        run(1);
    }
};

TEST(Panel, FirstFrameShowsTheScoreboardWithTwelveButtons) {
    Panel p;
    EXPECT_EQ(p.g().n, 2);
    for (auto k : kScoreKinds) EXPECT_EQ(p.world().count(k), 1) << k;
    EXPECT_TRUE(p.shows_text("?"));
    for (int t = 1; t <= 6; ++t) EXPECT_TRUE(p.shows_text("TEAM " + std::to_string(t)));
    // Buttons stand in the order team 1 plus, team 1 minus, team 2 plus, ...
    std::vector<std::string_view> order;
    // Collects by the prefix "oe" instead of by the list above, so an extra score kind in the
    // world would fail the comparison as well as a wrong order.
    for (auto& o : p.world().objects())
        if (o->kind().rfind("oe", 0) == 0) order.push_back(o->kind());
    EXPECT_EQ(order, std::vector<std::string_view>(kScoreKinds.begin(), kScoreKinds.end()));
}

TEST(Panel, ToggleShowsRulesRemovesButtonsAndBringsBackExactlyTwelve) {
    Panel p("eight", 1);
    p.tap("obotonjuego");
    EXPECT_EQ(p.g().n, 0);
    EXPECT_EQ(score_buttons(p), 0);
    EXPECT_TRUE(p.shows_text("+"));
    EXPECT_FALSE(p.shows_text("EQUIPO 1"));
    EXPECT_TRUE(p.shows_text(content::rules(3, 1)));
    auto before = p.g().e;
    // A raw touch is needed, since the buttons are gone and there is no object left to tap by
    // name.
    p.world().touch_down(100, 30);  // where team 1's buttons stood
    p.run(1);
    p.up();
    EXPECT_EQ(p.g().e, before);
    p.tap("obotonjuego");
    EXPECT_EQ(score_buttons(p), 12);
    EXPECT_EQ(p.g().n, 2);
    EXPECT_TRUE(p.shows_text("?"));
    // An even number of toggles ends on the scoreboard again, so buttons left behind by any round
    // would push the total past twelve.
    for (int k = 0; k < 4; ++k) p.tap("obotonjuego");
    EXPECT_EQ(score_buttons(p), 12) << "never twenty-four";
    // Six is the number of toggle taps above (1 + 1 + 4); three clicks come from the way through
    // the menus.
    EXPECT_EQ(p.count_sound(Sound::clic), 3 + 6);
}

TEST(Panel, RulesTextFollowsGameAndLanguage) {
    struct Case {
        std::string_view game;
        int juego;
    } cases[] = {{"pictionary", 1}, {"definer", 2}, {"eight", 3}, {"password", 4}, {"movies", 5}};
    for (auto& c : cases)
        for (int idioma : {1, 2}) {
            Panel p(c.game, idioma);
            p.tap("obotonjuego");
            std::string_view text = content::rules(c.juego, idioma);
            ASSERT_FALSE(text.empty());
            std::string_view heading = idioma == 1 ? "REGLAS\r\n" : "RULES\r\n";
            EXPECT_EQ(text.substr(0, heading.size()), heading);
            bool found = false;
            for (auto& t : p.texts())
                if (t.text == text) {
                    // Proves that the checks inside this loop ran; without it a text that is never
                    // drawn would pass.
                    found = true;
                    EXPECT_EQ(t.font, Font::font1);
                    EXPECT_EQ(t.wrap, 345.0f);
                    EXPECT_EQ(t.align, Align::center);
                }
            EXPECT_TRUE(found) << c.game << " " << idioma;
        }
}

// Each text belongs to its game and language: all ten differ, and each speaks of its game.
TEST(Panel, TenDistinctRulesTextsEachAboutItsGame) {
    struct Case {
        int juego, idioma;
        std::string_view word;
    } cases[] = {{1, 1, "dibuj"},    {2, 1, "defin"}, {3, 1, "ocho"},  {4, 1, "contraseña"},
                 {5, 1, "película"}, {1, 2, "draw"},  {2, 2, "defin"}, {3, 2, "eight"},
                 {4, 2, "password"}, {5, 2, "film"}};
    std::set<std::string_view> seen;
    for (auto& c : cases) {
        std::string text(content::rules(c.juego, c.idioma));
        // The cast matters because the UTF-8 bytes of "ñ" and "í" may be negative as char, which
        // tolower does not accept.
        for (auto& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(text.find(c.word), std::string::npos) << c.juego << "/" << c.idioma;
        // The set compares characters, not addresses, so two equal texts count once.
        seen.insert(content::rules(c.juego, c.idioma));
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_TRUE(content::rules(6, 1).empty());
    EXPECT_TRUE(content::rules(1, 0).empty());
}

TEST(Panel, ScoreButtonsChangeScoresByOneWithoutSoundOrBounds) {
    Panel p;
    // Taken as a baseline because reaching the screen has already clicked.
    int clics = p.count_sound(Sound::clic);
    p.tap("oe2menos");
    EXPECT_EQ(p.g().e[1], -1);
    EXPECT_TRUE(p.shows_text("-1"));
    for (int k = 0; k < 250; ++k) p.tap("oe5mas");
    EXPECT_EQ(p.g().e[4], 250);
    EXPECT_TRUE(p.shows_text("250"));
    EXPECT_EQ(p.count_sound(Sound::clic), clics);
}

TEST(Panel, NewEntryOrBackWhileRulesShowLeadsToTheScoreboard) {
    {
        Panel p("movies", 1);
        p.tap("obotonjuego");
        p.tap("obotonnuevotema");
        p.run(1);
        EXPECT_EQ(score_buttons(p), 12);
        EXPECT_TRUE(p.shows_text("EQUIPO 6"));
    }
    {
        Panel p("password", 2);
        p.tap("obotonjuego");
        p.tap("obotonvolver");
        // Leaving is delayed, so enough frames must pass for the menu to replace the play screen.
        p.run(25);
        ASSERT_EQ(p.world().screen_name(), "menu2");
        EXPECT_EQ(p.g().n, 1);
        p.open_game("definer");
        EXPECT_EQ(score_buttons(p), 12);
        EXPECT_TRUE(p.shows_text("TEAM 1"));
    }
}

}  // namespace
}  // namespace ronda::testing
