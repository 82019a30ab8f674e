// Start-up, navigation and the controls that change, restart or end a screen.
#include <gtest/gtest.h>

#include "flow/layout.h"
#include "harness.h"

namespace ronda::testing {
namespace {

// One frame is enough for the start state to be in place, so the checks follow a single run. The
// loop goes over every element of e, so one left unset fails the test.
TEST(Flow, StartUpZeroesScoresAndRequestsTheScoreboard) {
    Harness h;
    h.run(1);
    EXPECT_EQ(h.world().screen_name(), "inicio");
    EXPECT_EQ(h.g().idioma, 0);
    EXPECT_EQ(h.g().n, 1);
    for (long s : h.g().e) EXPECT_EQ(s, 0);
}

TEST(Flow, LanguageHeldForManyFramesChangesScreenOnce) {
    Harness h;
    h.run(1);
    // The press lasts 15 frames, well past the change to menu2, so a control that fired on each
    // held frame would show up as extra clicks or extra screen entries below.
    h.hold("oing", 15);
    EXPECT_EQ(h.world().screen_name(), "menu2");
    EXPECT_EQ(h.g().idioma, 2);
    EXPECT_EQ(h.count_sound(Sound::clic), 1);
    auto lines = h.trace.take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.find("\"screen\"") != std::string::npos; }),
              2);  // inicio, menu2
}

// One touch goes down on inicio and is never lifted, only moved. It must do nothing on an on-press
// control of the new screen, yet still set off the exit control, which reacts to being held.
TEST(Flow, TouchCarriedOntoANewScreenSetsOffHeldControlsOnly) {
    Harness h;
    h.run(1);
    h.down("oesp");
    h.run(2);  // now on menu2, touch still down
    // The rest looks up menu2's controls, so the test stops here if the screen did not change.
    ASSERT_EQ(h.world().screen_name(), "menu2");
    // The touch now lies on menu2's instructions button, an on-press control: no click.
    EXPECT_TRUE(h.obj("obotoninstrucciones").box.contains(180, 342));
    // The single click is the one from choosing the language.
    EXPECT_EQ(h.count_sound(Sound::clic), 1);
    auto& play = h.obj("obotonjugar");
    h.world().touch_move(play.box.cx(), play.box.cy());
    h.run(3);
    EXPECT_EQ(h.world().screen_name(), "menu2") << "on-press control fired for a slid touch";
    auto& exit = h.obj("obotonsalir");
    h.world().touch_move(exit.box.cx(), exit.box.cy());
    h.run(1);
    EXPECT_TRUE(h.world().ended()) << "a touch sliding onto exit ends the app";
}

TEST(Flow, ExitEndsAtOnceSilentlyWritingNothing) {
    Harness h;
    h.choose_language(1);
    // Choosing the language has already clicked, so exit is compared with this count rather than
    // with zero.
    int clics = h.count_sound(Sound::clic);
    h.down("obotonsalir");
    h.run(1);
    EXPECT_TRUE(h.world().ended());
    EXPECT_EQ(h.count_sound(Sound::clic), clics);
    EXPECT_TRUE(h.storage.files.empty());
}

TEST(Flow, GameButtonsSetTheGameAndOpenItsScreen) {
    struct Case {
        std::string_view button;
        int juego;
        std::string_view screen;
    } cases[] = {{"pictionary", 1, "temas"},
                 {"definer", 2, "temas"},
                 {"eight", 3, "reight"},
                 {"password", 4, "temas"},
                 {"movies", 5, "rmovies"}};
    // Each row gets its own Harness, so clicks start from zero and no game carries over from the
    // row before.
    for (auto& c : cases) {
        Harness h;
        h.choose_language(2);
        h.open_game(c.button);
        EXPECT_EQ(h.world().screen_name(), c.screen) << c.button;
        EXPECT_EQ(h.g().juego, c.juego) << c.button;
        EXPECT_EQ(h.count_sound(Sound::clic), 3) << c.button;  // language, play, game
    }
}

// The second tap must restart the countdown. If the first tap's 20 frames still ran, the screen
// would change near second + 10; if the second tap's were added to what remained, near second +
// 30. The loop gives up at second + 40, so a return that never comes fails the checks instead of
// hanging.
TEST(Flow, BackTwiceTenFramesApartLeavesTwentyFramesAfterTheSecond) {
    Harness h;
    h.choose_language(2);
    h.open_game("pictionary");
    int clics = h.count_sound(Sound::clic);
    h.tap("obotonvolver");
    long second = 0;
    h.run(9);
    h.tap("obotonvolver");
    second = h.world().frame_number();
    EXPECT_EQ(h.count_sound(Sound::clic), clics + 2);
    while (h.world().screen_name() == "temas" && h.world().frame_number() < second + 40) h.run(1);
    // The timer runs out in frame second + 20; menu2's first frame is the one after.
    EXPECT_EQ(h.world().frame_number(), second + 20);
    EXPECT_EQ(h.world().screen_name(), "menu2");
    EXPECT_EQ(h.g().n, 1);
}

TEST(Flow, NewEntryDuringPendingBackRestartsAndDropsTheReturn) {
    Harness h;
    h.choose_language(1);
    h.open_game("eight");
    h.tap("obotonvolver");
    h.run(5);
    h.tap("obotonnuevotema");
    EXPECT_EQ(h.world().screen_name(), "reight");
    // The name was already reight before the restart, so the check above cannot show that the
    // return was dropped. Sixty frames is well beyond the 20-frame delay, so a return still
    // pending would have left the screen by now.
    h.run(60);
    EXPECT_EQ(h.world().screen_name(), "reight");
}

TEST(Flow, ScoresSurviveScreensAndAChangeOfGame) {
    Harness h;
    h.choose_language(2);
    h.open_game("pictionary");
    h.tap("oe3mas");
    h.tap("oe3mas");
    h.tap("oe6menos");
    h.tap("obotonnuevotema");
    h.run(1);
    h.tap("obotonvolver");
    // Twenty-five frames outlast the 20-frame delay of the back control.
    h.run(25);
    ASSERT_EQ(h.world().screen_name(), "menu2");
    h.open_game("password");
    EXPECT_EQ(h.world().screen_name(), "temas");
    EXPECT_EQ(h.g().juego, 4);
    EXPECT_EQ(h.g().idioma, 2);
    // The number in a control's name is one above the index: two taps on oe3mas give e[2] = 2, and
    // one on oe6menos takes e[5] below zero to -1, with no floor at 0.
    EXPECT_EQ(h.g().e[2], 2);
    EXPECT_EQ(h.g().e[5], -1);
}

// The start screen's language choices are the only way off it and no screen places the
// start button, so every play screen is entered with a language chosen.
TEST(Flow, NoPathReachesAPlayScreenWithoutALanguage) {
    // This reads the layout tables without running a Harness, so a control newly placed on inicio
    // fails here until it is added to the list.
    for (auto& s : flow::layout::screens()) {
        for (auto& p : s.placements) EXPECT_NE(p.kind, "obotoncomenzar") << s.name;
        if (s.name == "inicio") {
            for (auto& p : s.placements)
                EXPECT_TRUE(p.kind == "extrainicio" || p.kind == "objAddBanner" ||
                            p.kind == "oesp" || p.kind == "oing")
                    << p.kind;
        }
    }
}

// While-held controls must not sit where the touch that opened their screen may still be, on
// every canvas height from the shortest to a tall phone's.
TEST(Flow, HeldControlsKeepClearOfTheControlsThatLeadToTheirScreen) {
    // Captured by reference, so box_of uses the value set for the current height; set it before
    // calling box_of.
    float extra = 0;
    // Anchor is the share of the extra height that moves a box down, and grow the share that
    // stretches it. With extra at 160, an anchor of 0.5 moves it down 80.
    auto box_of = [&](std::string_view screen, std::string_view kind) {
        for (auto& s : flow::layout::screens())
            if (s.name == screen)
                for (auto& p : s.placements)
                    if (p.kind == kind)
                        return Rect{p.box.x, p.box.y + p.anchor * extra, p.box.w,
                                    p.box.h + p.grow * extra};
        // Without this failure a misspelt or removed control would yield a default Rect, and the
        // overlap check could pass without testing anything.
        ADD_FAILURE() << kind << " not on " << screen;
        return Rect{};
    };
    // The comparisons are strict, so boxes that only share an edge do not overlap: with a from 0
    // to 10 and b starting at 10, 10 < 10 is false.
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // Each row pairs a control that opens a screen with a while-held control on that screen. A new
    // route or held control needs its own row to be covered.
    struct Case {
        std::string_view from_screen, from_kind, to_screen, held_kind;
    } cases[] = {
        {"inicio", "oesp", "menu2", "obotonsalir"},
        {"inicio", "oing", "menu2", "obotonsalir"},
        {"menu2", "obotonjugar", "menu", "obotonsalir"},
        {"menu2", "obotonajustes", "settings", "osuma"},
        {"menu2", "obotonajustes", "settings", "oresta"},
        {"menu", "obotonajustes", "settings", "osuma"},
        {"menu", "obotonajustes", "settings", "oresta"},
        {"temas", "obotonvolver", "menu2", "obotonsalir"},
        {"settings", "obotonvolver", "menu2", "obotonsalir"},
    };
    // Boxes with different anchors shift by different amounts, so a pair that is clear at one
    // height may meet at another.
    for (float h : {640.0f, 779.0f, 800.0f, 1000.0f, 1440.0f}) {
        extra = h - kMinCanvasHeight;
        for (auto& c : cases)
            EXPECT_FALSE(
                overlap(box_of(c.from_screen, c.from_kind), box_of(c.to_screen, c.held_kind)))
                << c.from_kind << " on " << c.from_screen << " vs " << c.held_kind << " at " << h;
    }
}

}  // namespace
}  // namespace ronda::testing
