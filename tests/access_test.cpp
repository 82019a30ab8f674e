// What the app tells screen readers and keyboards: names in both languages, reading order,
// the lines a player hears and when, and presses through the mirror.
#include <gtest/gtest.h>

#include "access/access.h"
#include "harness.h"
#include "play/play.h"

namespace ronda::testing {
namespace {

// A run of the app with a narrator following every frame; `heard` keeps each spoken line
// with the frame it belongs to.
struct Mirror : Harness {
    // With no tiempo the constructor writes no data.ini, and the tests that use it this way expect
    // the 60-second default. A given value goes into the file as plain text, so "45" reads back as
    // a 45-second round.
    explicit Mirror(std::optional<std::string> tiempo = std::nullopt) : Harness(3) {
        if (tiempo) storage.files["data.ini"] = "[Datos]\ntiempo=" + *tiempo + "\n";
        // The callback captures this, so a Mirror has to stay where it was built: a copy or a
        // moved one would carry a callback that still feeds the first object's narrator and heard
        // list.
        after_frame = [this] {
            narrator.observe(world());
            for (auto& line : narrator.take_said()) heard.push_back({world().frame_number(), line});
        };
    }
    const AccessView& view() const { return narrator.view(); }
    // Gives the first item of that kind, or null if the view has none. The pointer goes into the
    // narrator's own view, so look the item up again after running frames instead of keeping it.
    const AccessItem* control(std::string_view kind) const {
        for (auto& it : view().items)
            if (it.kind == kind) return &it;
        return nullptr;
    }
    // A missing control comes back as a readable marker, such as "<no osuma>", so a comparison
    // fails with the kind in its message and no null pointer is followed.
    std::string name(std::string_view kind) const {
        auto* c = control(kind);
        return c ? c->text : "<no " + std::string(kind) + ">";
    }
    std::vector<std::string> controls() const {
        std::vector<std::string> out;
        for (auto& it : view().items)
            if (it.control()) out.push_back(it.kind);
        return out;
    }
    // `from` is an index into heard, not a frame number. Tests note heard.size() before an action
    // and pass it here to get just the lines spoken since.
    std::vector<std::string> lines_since(size_t from) const {
        std::vector<std::string> out;
        for (size_t k = from; k < heard.size(); ++k) out.push_back(heard[k].second);
        return out;
    }
    // The frame of the first time the line was spoken, or -1 if it never was. A line heard twice,
    // as the buzzer can be, reports its earlier frame.
    long frame_of(std::string_view line) const {
        for (auto& [f, l] : heard)
            if (l == line) return f;
        return -1;
    }
    void press(std::string_view kind) {
        auto* c = control(kind);
        // A fatal assertion needs a function returning void and leaves just this helper, so the
        // calling test runs on after a failure here.
        ASSERT_TRUE(c) << kind << " in the mirror of " << world().screen_name();
        // Qualified because the member of the same name hides the free function.
        ronda::press(world(), *c);
    }
    access::Narrator narrator;
    std::vector<std::pair<long, std::string>> heard;
};

// Walks to a screen: "menu2", "menu", "settings", a game button's kind, or "rules" (PASSWORD
// with the rules panel shown).
void go(Mirror& m, int idioma, std::string_view where) {
    m.choose_language(idioma);
    if (where == "menu2") return;
    if (where == "settings") {
        m.tap("obotonajustes");
        // The frame of the tap changes the screen but leaves the view without items. One more
        // frame draws the new screen, so that callers find its controls in the mirror.
        m.run(1);
        return;
    }
    m.tap("obotonjugar");
    m.run(1);
    if (where == "menu") return;
    // "rules" is no button of the menu, so it goes through PASSWORD; other names are tapped as
    // they stand and must be the kind of a game's button.
    m.tap(where == "rules" ? "password" : where);
    m.run(1);
    if (where == "rules") {
        // A game opens on the scoreboard, so one press of the toggle brings up the rules.
        m.tap("obotonjuego");
        m.run(1);
    }
}

TEST(AccessNames, EveryControlInBothLanguages) {
    struct Case {
        std::string_view where, kind, es, en;
    } cases[] = {
        {"menu2", "obotonjugar", "JUGAR", "PLAY"},
        {"menu2", "obotonrate", "Valorar la app", "Rate the app"},
        {"menu2", "obotoninstrucciones", "Instrucciones", "Instructions"},
        {"menu2", "obotonajustes", "Ajustes", "Settings"},
        {"menu2", "obotonsalir", "SALIR", "EXIT"},
        {"menu", "eight", "EIGHT WORDS", "EIGHT WORDS"},
        {"menu", "obotonrate", "Valorar la app", "Rate the app"},
        {"settings", "osuma", "Más tiempo", "More time"},
        {"settings", "oresta", "Menos tiempo", "Less time"},
        {"settings", "obotonvolver", "VOLVER", "GO BACK"},
        {"password", "obotonnuevotema", "MÁS PALABRAS", "NEW WORDS"},
        {"pictionary", "obotonnuevotema", "NUEVA PALABRA", "NEW WORD"},
        {"movies", "obotonnuevotema", "NUEVA PELÍCULA", "NEW MOVIE"},
        {"eight", "obotonvolver", "VOLVER", "GO BACK"},
        {"password", "ocirculo", "Mostrar y empezar. Tiempo: 60 segundos",
         "Reveal and start. Time: 60 seconds"},
        {"password", "obotonjuego", "Ver las reglas", "Show the rules"},
        {"password", "oe3mas", "Equipo 3 más", "Team 3 plus"},
        {"password", "oe6menos", "Equipo 6 menos", "Team 6 minus"},
        {"rules", "obotonjuego", "Ver el marcador", "Show the scoreboard"},
    };
    for (auto& c : cases) {
        for (int idioma : {1, 2}) {
            // A new app for each row and language, so no earlier press or language choice carries
            // over: 19 rows in 2 languages make 38 runs. idioma 1 is Spanish and 2 is English.
            Mirror m;
            go(m, idioma, c.where);
            EXPECT_EQ(m.name(c.kind), idioma == 1 ? c.es : c.en) << c.where << " " << c.kind;
            // Some names, such as EIGHT WORDS, are the same in both languages; the view's language
            // code still tells the two runs apart.
            EXPECT_EQ(m.view().lang, idioma == 1 ? "es" : "en");
        }
    }
}

TEST(AccessNames, StartScreenOffersEachLanguageInItsOwn) {
    Mirror m;
    // The view has no items until a frame has been drawn.
    m.run(1);
    EXPECT_EQ(m.view().title, "Elige idioma · Choose a language");
    ASSERT_EQ(m.controls(), (std::vector<std::string>{"oesp", "oing"}));
    EXPECT_EQ(m.name("oesp"), "Español");
    EXPECT_EQ(m.control("oesp")->lang, "");  // the page's own language
    EXPECT_EQ(m.name("oing"), "English");
    EXPECT_EQ(m.control("oing")->lang, "en");
}

// Every screen: the controls a finger can press are all there, named, each name once; the
// word box and the arrows, which do nothing, are not controls.
TEST(AccessNames, EachScreenListsItsControlsOnceWithDistinctNames) {
    struct Case {
        std::string_view where, title_es, title_en;
        size_t controls;
    } cases[] = {
        {"menu2", "Menú principal", "Main menu", 5},
        {"menu", "Elige un juego", "Choose a game", 8},
        {"settings", "Ajustes: duración de la ronda", "Settings: round time", 3},
        {"pictionary", "PICTIONARY", "PICTIONARY", 16},
        {"eight", "EIGHT WORDS", "EIGHT WORDS", 16},
        {"movies", "MOVIES", "MOVIES", 16},
        {"rules", "PASSWORD", "PASSWORD", 4},
    };
    // The counts follow from the panel: a game with its scoreboard has 12 score buttons plus the
    // toggle, the circle, back and new words, which makes 16. With the rules shown the score
    // buttons are gone and 4 remain.
    for (auto& c : cases) {
        for (int idioma : {1, 2}) {
            Mirror m;
            go(m, idioma, c.where);
            EXPECT_EQ(m.view().title, idioma == 1 ? c.title_es : c.title_en);
            EXPECT_EQ(m.controls().size(), c.controls) << c.where;
            std::set<std::string> names;
            for (auto& it : m.view().items) {
                if (!it.control()) continue;
                EXPECT_FALSE(it.text.empty()) << c.where << " " << it.kind;
                // insert() reports false in `second` when the name is already in the set, which
                // catches two controls that would sound alike. Plain texts were skipped above and
                // may repeat.
                EXPECT_TRUE(names.insert(it.text).second) << c.where << ": twice " << it.text;
            }
            // control() searches all the items, texts included, so null here means that nothing in
            // the view carries the kind.
            for (auto kind : {"orecuadrob", "oflecha", "oflecha2"})
                EXPECT_EQ(m.control(kind), nullptr) << kind;
        }
    }
}

TEST(AccessOrder, ControlsRowByRowLeftToRight) {
    Mirror m;
    go(m, 2, "menu2");
    EXPECT_EQ(m.controls(),
              (std::vector<std::string>{"obotonjugar", "obotonrate", "obotoninstrucciones",
                                        "obotonajustes", "obotonsalir"}));
    Mirror p;
    go(p, 2, "password");
    // Rows win over teams: the plus buttons of teams 1 to 3 come before their minus buttons, and
    // then the same pattern repeats for teams 4 to 6.
    EXPECT_EQ(p.controls(), (std::vector<std::string>{
                                "oe1mas", "oe2mas", "oe3mas", "oe1menos", "oe2menos", "oe3menos",
                                "oe4mas", "oe5mas", "oe6mas", "oe4menos", "oe5menos", "oe6menos",
                                "obotonjuego", "ocirculo", "obotonvolver", "obotonnuevotema"}));
}

// The texts that are no control's label read in place: a team's label before its buttons,
// the game's name once (not its light copy too) before the toggle, the hidden entry in words.
TEST(AccessOrder, TextsBetweenTheControlsWhereTheyStand) {
    Mirror m;
    go(m, 1, "password");
    std::vector<std::string> seq;
    // Controls are put down by kind in brackets and texts by their words, so "[obotonjuego]" can't
    // be mistaken for something read aloud.
    for (auto& it : m.view().items) seq.push_back(it.control() ? "[" + it.kind + "]" : it.text);
    // The position of the first match, or seq.size() when there is none. An absent left-hand side
    // therefore can't pass as coming before anything.
    auto at = [&](std::string_view s) {
        return std::find(seq.begin(), seq.end(), s) - seq.begin();
    };
    // Asserted first, because the order checks on the game's name below mean something definite
    // just when it appears once.
    ASSERT_EQ(std::count(seq.begin(), seq.end(), "PASSWORD"), 1);
    EXPECT_LT(at("EQUIPO 1"), at("[oe1mas]"));
    EXPECT_LT(at("EQUIPO 3"), at("[oe3mas]"));
    EXPECT_LT(at("[oe3mas]"), at("[oe1menos]"));
    EXPECT_LT(at("[oe3menos]"), at("EQUIPO 4"));
    EXPECT_LT(at("[oe6menos]"), at("PASSWORD"));
    EXPECT_LT(at("PASSWORD"), at("[obotonjuego]"));
    EXPECT_LT(at("[obotonjuego]"), at("Sin mostrar"));
    EXPECT_LT(at("Sin mostrar"), at("[ocirculo]"));
    EXPECT_EQ(std::count(seq.begin(), seq.end(), "---"), 0);
}

TEST(AccessOrder, RulesReadAsTextWhenShown) {
    Mirror m;
    go(m, 2, "rules");
    std::string rules;
    for (auto& it : m.view().items)
        if (!it.control() && it.text.rfind("RULES\n", 0) == 0) rules = it.text;
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ(rules.find('\r'), std::string::npos);
    // A floor well above the heading's length, so that the body of the rules must be there too.
    EXPECT_GT(rules.size(), 200u);
    Mirror board;
    go(board, 2, "password");
    // The search minds case: the toggle's own name on this screen, "Show the rules", doesn't
    // match.
    for (auto& it : board.view().items) EXPECT_EQ(it.text.find("RULES"), std::string::npos);
}

TEST(AccessView, EmptyUntilTheNewScreenIsDrawn) {
    Mirror m;
    m.run(1);
    m.tap("oing");  // the language choice acts in this frame and the screen changes
    EXPECT_EQ(m.world().screen_name(), "menu2");
    // The title already belongs to the new screen, while the items wait for its first drawn frame.
    EXPECT_EQ(m.view().title, "Main menu");
    EXPECT_TRUE(m.view().items.empty()) << "the start screen's picture named menu2's controls";
    m.run(1);
    EXPECT_EQ(m.name("obotonjugar"), "PLAY");
}

TEST(AccessSaid, ScreensAsTheyAreEntered) {
    Mirror m;
    go(m, 1, "password");
    // From index 0, so this is all that was said since the start: one title for each screen
    // entered, with no repeats for the further frames spent there.
    EXPECT_EQ(m.lines_since(0),
              (std::vector<std::string>{"Elige idioma · Choose a language", "Menú principal",
                                        "Elige un juego", "PASSWORD"}));
    size_t from = m.heard.size();
    // The same title is spoken again although its words haven't changed, so entering a screen is
    // what triggers the line, not a difference in the title.
    m.tap("obotonnuevotema");
    m.run(1);
    EXPECT_EQ(m.lines_since(from), std::vector<std::string>{"PASSWORD"}) << "a fresh draw";
}

// A 45-second round: the five entries at the reveal, then 30, 10, 5 and 0 in the very
// frames the circle shows them, and the buzzer with the hide.
TEST(AccessSaid, PasswordRoundFromRevealToBuzzer) {
    for (int idioma : {1, 2}) {
        Mirror m("45");
        go(m, idioma, "password");
        size_t from = m.heard.size();
        m.tap("ocirculo");
        // The reveal frame, taken from the same counter that stamps the heard lines. The frame
        // sums below count from it.
        const long f = m.world().frame_number();
        auto st = *play::play_state(m.world());
        ASSERT_EQ(st.entries.size(), 5u);
        std::string five;
        // Joins the entries in drawn order with ", " between them, the form in which they are
        // spoken as one line.
        for (auto& e : st.entries) five += (five.empty() ? "" : ", ") + e;
        EXPECT_EQ(m.lines_since(from), std::vector<std::string>{five});
        // 1385 frames at 30 a second: the 45 seconds of the round, one more up to the buzzer at
        // frame 1380, and 5 to spare.
        m.run(30 * 46 + 5);
        const bool es = idioma == 1;
        std::vector<std::string> expected =
            es ? std::vector<std::string>{five,
                                          "Quedan 30 segundos",
                                          "Quedan 10 segundos",
                                          "Quedan 5 segundos",
                                          "Se acabó el tiempo",
                                          "Timbre"}
               : std::vector<std::string>{
                     five,        "30 seconds left", "10 seconds left", "5 seconds left",
                     "Time's up", "Buzzer"};
        EXPECT_EQ(m.lines_since(from), expected);
        // With 45 seconds on the clock, "30 left" comes after 45 - 30 = 15 seconds, which is frame
        // f + 450. In the same way 10 left is at 35 seconds, 5 left at 40, the end at 45, and the
        // buzzer a second after that.
        EXPECT_EQ(m.frame_of(expected[1]), f + 30 * 15);
        EXPECT_EQ(m.frame_of(expected[2]), f + 30 * 35);
        EXPECT_EQ(m.frame_of(expected[3]), f + 30 * 40);
        EXPECT_EQ(m.frame_of(expected[4]), f + 30 * 45);
        EXPECT_EQ(m.frame_of(expected[5]), f + 30 * 46);
    }
}

TEST(AccessSaid, StopPressBuzzesTwice) {
    Mirror m("15");
    go(m, 2, "pictionary");
    m.tap("ocirculo");
    // 40 frames are more than one second and less than two, so a 15-second round shows 14.
    m.run(40);
    size_t from = m.heard.size();
    EXPECT_EQ(m.name("ocirculo"), "Stop. Time: 14 seconds");
    m.press("ocirculo");
    m.run(1);
    EXPECT_EQ(m.lines_since(from), (std::vector<std::string>{"Time's up", "Buzzer"}));
    // A round that runs out buzzes once, 30 frames after zero. A stop buzzes at the press as well,
    // so the second buzzer is due within these 30 frames.
    m.run(30);
    EXPECT_EQ(m.lines_since(from), (std::vector<std::string>{"Time's up", "Buzzer", "Buzzer"}));
    EXPECT_EQ(m.name("ocirculo"), "Round over");
}

TEST(AccessSaid, ScoresPanelAndRoundTime) {
    Mirror m;
    go(m, 1, "eight");
    size_t from = m.heard.size();
    m.tap("oe3mas");
    m.run(1);
    m.tap("oe3menos");
    m.run(1);
    // A second minus takes the score from 0 to -1: scores aren't held at zero, and the negative
    // number is spoken too.
    m.tap("oe3menos");
    m.run(1);
    m.tap("obotonjuego");
    m.run(1);
    m.tap("obotonjuego");
    m.run(1);
    EXPECT_EQ(m.lines_since(from),
              (std::vector<std::string>{"Equipo 3: 1", "Equipo 3: 0", "Equipo 3: -1", "Reglas",
                                        "Marcador"}));

    Mirror s;
    go(s, 2, "settings");
    from = s.heard.size();
    s.tap("osuma");
    // The step lands in the tenth frame after the hold ends, so 12 frames reach it. The round time
    // goes from 60 to 60 + 15 = 75 and is announced once.
    s.run(12);
    EXPECT_EQ(s.lines_since(from), std::vector<std::string>{"Round time: 75 seconds"});
}

// Through the mirror, every control works as under a finger's tap, held ones included.
TEST(AccessPress, HeldAndPressedControlsActAsUnderATap) {
    Mirror lang;
    lang.run(1);
    lang.press("oing");
    // One frame for the press to act and one to draw menu2; without the second, the exit button
    // pressed below wouldn't be in the mirror yet.
    lang.run(2);
    EXPECT_EQ(lang.world().screen_name(), "menu2");
    EXPECT_EQ(lang.g().idioma, 2);
    // One click means the press through the mirror was taken once, not again in the second frame.
    EXPECT_EQ(lang.count_sound(Sound::clic), 1);

    lang.press("obotonsalir");
    lang.run(1);
    EXPECT_TRUE(lang.world().ended()) << "the exit acts while held: one frame is enough";

    Mirror plus;
    go(plus, 2, "settings");
    plus.press("osuma");
    // Long enough for the 10-frame timer to run out and for a wrongly repeated step to show, which
    // would read 90 instead of 75.
    plus.run(30);
    EXPECT_EQ(plus.name("osuma"), "More time");
    EXPECT_TRUE(plus.shows_text("75")) << "one press, one step";

    Mirror back;
    go(back, 2, "movies");
    back.press("obotonvolver");
    // Still on the game after 19 frames and on menu2 after 21, so the change must fall in the
    // twentieth or twenty-first. Back leads to menu2, not to the menu of games.
    back.run(19);
    EXPECT_EQ(back.world().screen_name(), "rmovies") << "the back delay still runs";
    back.run(2);
    EXPECT_EQ(back.world().screen_name(), "menu2");
}

TEST(AccessJson, KeysLanguagesAndLines) {
    Mirror m;
    m.run(1);
    std::string start = access::view_json(m.view());
    // Matched as one piece of text, so the order of the fields counts as well as their values:
    // kind, name, x, y, w, h, then lang.
    EXPECT_NE(start.find("\"kind\":\"oing\",\"name\":\"English\",\"x\":50,\"y\":410,\"w\":260,"
                         "\"h\":84,\"lang\":\"en\""),
              std::string::npos)
        << start;
    EXPECT_NE(start.find("\"canvas\":[360,640]"), std::string::npos);
    Mirror p;
    go(p, 2, "rules");
    std::string rules = access::view_json(p.view());
    EXPECT_NE(rules.find("\"kind\":\"obotonvolver\",\"name\":\"GO BACK\""), std::string::npos);
    EXPECT_NE(rules.find("\"key\":\"back\""), std::string::npos);
    EXPECT_NE(rules.find("\"key\":\"circle\""), std::string::npos);
    EXPECT_NE(rules.find("\"text\":\"RULES\\n"), std::string::npos);
    EXPECT_EQ(rules.find("\\r"), std::string::npos);
}

}  // namespace
}  // namespace ronda::testing
