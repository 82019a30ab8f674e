// What the start screen and the menus show in each language, and the rate and
// instructions buttons.
#include <gtest/gtest.h>

#include "harness.h"

namespace ronda::testing {
namespace {

// Walks the start screen and menus as a player would and compares the draw list with the labels
// and images expected for each language. shown() takes one snapshot of a screen, which the tests
// compare field by field. StartButtonScreen adds a screen of its own for a button that the normal
// path doesn't reach. Expected click counts include the click of choosing a language, where the
// test makes one.
struct Shown {
    bool title, star, gear;
    std::vector<std::string> texts;
};

Shown shown(const Harness& h) {
    Shown s{h.shows_image("titulo"), h.shows_image("sstar"), h.shows_image("sgear"), {}};
    // Texts stay in draw order, so comparing the vectors checks order as well as wording.
    for (auto& t : h.texts()) s.texts.push_back(t.text);
    return s;
}

TEST(Menus, MainAndGameMenuInEachLanguage) {
    using V = std::vector<std::string>;
    // The game names are the same in both languages; only the exit label changes.
    const V games = {"PICTIONARY", "DEFINER", "EIGHT WORDS", "PASSWORD", "MOVIES"};
    for (int idioma : {1, 2}) {
        Harness h;
        h.choose_language(idioma);
        Shown main = shown(h);
        EXPECT_TRUE(main.title && main.star && main.gear);
        EXPECT_EQ(main.texts, idioma == 1 ? V({"JUGAR", "SALIR"}) : V({"PLAY", "EXIT"}));

        h.tap("obotonjugar");
        h.run(1);
        Shown game = shown(h);
        EXPECT_FALSE(game.title) << "the game menu has no title";
        EXPECT_TRUE(game.star && game.gear);
        // The exit label is drawn before the five names, so the expected list has six entries.
        V want = {idioma == 1 ? "SALIR" : "EXIT"};
        want.insert(want.end(), games.begin(), games.end());
        EXPECT_EQ(game.texts, want);
        for (auto icon : {"spictionary", "sdefiner", "seight", "spassword", "smovies"})
            EXPECT_TRUE(h.shows_image(icon)) << icon;
    }
}

TEST(Menus, StartScreenShowsTheTitleAndTheLanguageChoices) {
    Harness h;
    h.run(1);
    EXPECT_TRUE(h.shows_image("titulo"));
    EXPECT_TRUE(h.shows_image("sesp"));
    EXPECT_TRUE(h.shows_image("sing"));
    EXPECT_TRUE(h.texts().empty());
}

// The start button stands on no screen of the app (it would lead to the menus with no
// language); its controller is checked on a screen of the test's own.
struct StartButtonScreen : Harness {
    // The Harness base is already complete here, so the registry exists. The screen must be added
    // before go_to() names it, and the last frame settles it for the test.
    StartButtonScreen() {
        app.registry().add_screen({"prueba",
                                   {{"extramenu", {0, 0, 0, 0}},
                                    {"obotoncomenzar", {50, 250, 260, 72}},
                                    {"obotonsalir", {20, 560, 150, 48}}}});
        run(1);
        world().go_to("prueba");
        run(1);
    }
};

TEST(Menus, StartButtonLabelsAreSpanishInEveryLanguage) {
    for (int idioma : {0, 1, 2}) {
        StartButtonScreen h;
        // The language is set directly, with no tap; the next frame draws with it. 0 means none
        // chosen.
        h.g().idioma = idioma;
        h.run(1);
        EXPECT_TRUE(h.shows_text("COMENZAR")) << idioma;
        EXPECT_TRUE(h.shows_text("SALIR")) << idioma;
        EXPECT_TRUE(h.shows_image("sfondo1") && h.shows_image("sfondo2"));
    }
}

TEST(Menus, MainMenuWithNoLanguageShowsTheTitleOnly) {
    StartButtonScreen h;
    // No language was chosen on the way, so idioma is still 0 when the main menu opens.
    h.tap("obotoncomenzar");
    h.run(1);
    ASSERT_EQ(h.world().screen_name(), "menu2");
    EXPECT_EQ(h.g().idioma, 0);
    Shown s = shown(h);
    EXPECT_TRUE(s.title);
    EXPECT_FALSE(s.star || s.gear);
    EXPECT_TRUE(s.texts.empty());
    // Just the start button's click, as no language button was tapped.
    EXPECT_EQ(h.count_sound(Sound::clic), 1);
}

TEST(Menus, RateClicksAndOpensTheStorePageAndStays) {
    Harness h;
    h.choose_language(2);
    h.tap("obotonrate");
    h.run(1);
    EXPECT_EQ(h.world().screen_name(), "menu2");
    // Stops the test here if nothing was opened, since the next check reads the first entry.
    ASSERT_EQ(h.links.opened.size(), 1u);
    EXPECT_EQ(h.links.opened[0], app::BuildSettings::from_build().store_url);
    // One click for the language and one for the rate button.
    EXPECT_EQ(h.count_sound(Sound::clic), 2);
}

TEST(Menus, InstructionsOnlyClick) {
    Harness h;
    h.choose_language(1);
    // A copy, not a reference, so the later comparison is with the picture before the tap.
    auto before = h.world().draw_list();
    h.tap("obotoninstrucciones");
    h.run(1);
    EXPECT_EQ(h.count_sound(Sound::clic), 2);
    EXPECT_EQ(h.world().screen_name(), "menu2");
    EXPECT_TRUE(h.links.opened.empty());
    EXPECT_EQ(h.world().draw_list(), before);
}

}  // namespace
}  // namespace ronda::testing
