// The play screens: the round's countdown, the circle, the hint arrows and the display part.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "play/play.h"

namespace ronda::testing {
namespace {

// A play screen on its first frame, with the round time stored as `tiempo` (text).
struct Play : Harness {
    // The file has to be in place before the play screen opens and takes its round time. Without a
    // value no file is made and the round time is the default 60. It is passed as text so that a
    // test can store what the settings screen would not write, such as "2.5" or "-5".
    explicit Play(std::string_view game = "pictionary", int idioma = 2,
                  std::optional<std::string> tiempo = std::nullopt, std::uint64_t seed = 7)
        : Harness(seed) {
        if (tiempo) storage.files["data.ini"] = "[Datos]\ntiempo=" + *tiempo + "\n";
        choose_language(idioma);
        open_game(game);
    }
    // Returns a copy, so a snapshot taken before a restart can be compared with a later one. It
    // needs a play screen to be up, since the pointer is dereferenced directly.
    play::PlayState st() { return *play::play_state(world()); }
    // Identifies the count by place and font: the first large-font text that starts inside the
    // circle's box. The offset of 1 keeps a text lying exactly on the box's edge inside. Gives an
    // empty string when nothing matches.
    std::string circle_text() {
        auto& c = obj("ocirculo");
        for (auto& t : texts())
            if (t.font == Font::font0 && c.box.contains(t.x + 1, t.y + 1)) return t.text;
        return "";
    }
    // Asks both the state and the screen, so a flag that changes without the drawing following it,
    // or the reverse, does not count as shown.
    bool word_shown() { return st().mostrar == 1 && !shows_text("---"); }
    long now() { return world().frame_number(); }
    // Presses the circle; its press is handled in the frame this runs.
    void press_circle() { tap("ocirculo"); }
    // Keeps repeats within one frame, which lets a test tell one buzzer from two: {60, 60} means
    // that two sounded in frame 60.
    std::vector<long> frames_of(Sound s) {
        std::vector<long> out;
        for (auto& [f, snd] : sounds)
            if (snd == s) out.push_back(f);
        return out;
    }
};

TEST(Round, FreshScreenIsReady) {
    Play p;
    EXPECT_TRUE(p.shows_text("---"));
    EXPECT_EQ(p.circle_text(), "60");
    EXPECT_TRUE(p.obj("oflecha").visible);
    EXPECT_FALSE(p.obj("oflecha2").visible);
    float x0 = p.obj("oflecha").box.x;
    // A few frames are enough to see movement; the test fixes neither speed nor direction.
    p.run(3);
    EXPECT_NE(p.obj("oflecha").box.x, x0) << "the hint arrow moves";
}

TEST(Round, TimelineForSixtySeconds) {
    Play p;
    p.press_circle();
    // Frame of the press itself, as the start sound logged at f confirms. All later times are
    // offsets from it, with one tick every 30 frames: the tick at f + 30k leaves 60 - k, so 0 is
    // reached at f + 1800 and found at f + 1830.
    const long f = p.now();
    EXPECT_EQ(p.frames_of(Sound::muestrapalabra), std::vector<long>{f});
    EXPECT_TRUE(p.word_shown());
    EXPECT_FALSE(p.obj("oflecha").visible);
    EXPECT_EQ(p.circle_text(), "60");
    p.run(29);  // f + 29
    EXPECT_EQ(p.circle_text(), "60");
    p.run(1);  // f + 30: first tick
    EXPECT_EQ(p.circle_text(), "59");
    while (p.now() < f + 1799) p.run(1);
    EXPECT_EQ(p.circle_text(), "1");
    EXPECT_FALSE(p.obj("oflecha2").visible);
    p.run(1);  // f + 1800
    EXPECT_EQ(p.circle_text(), "0");
    EXPECT_TRUE(p.word_shown()) << "the entry stays one more tick at 0";
    EXPECT_TRUE(p.obj("oflecha2").visible) << "the second arrow shows as the count hits 0";
    EXPECT_TRUE(p.frames_of(Sound::fallo).empty());
    while (p.now() < f + 1829) p.run(1);
    EXPECT_TRUE(p.word_shown());
    p.run(1);  // f + 1830
    EXPECT_FALSE(p.word_shown());
    EXPECT_TRUE(p.shows_text("---"));
    EXPECT_EQ(p.frames_of(Sound::fallo), std::vector<long>{f + 1830});
    EXPECT_EQ(p.st().timer, 0) << "the countdown is over";
    // Several more tick lengths go by to show that the buzzer does not repeat and the count stays
    // at 0.
    p.run(200);
    EXPECT_EQ(p.frames_of(Sound::fallo).size(), 1u);
    EXPECT_EQ(p.circle_text(), "0");
}

// A round time typed by hand that no whole count of ticks takes to 0 still ends: the tick
// that would go below 0 shows 0, and the next one ends the round as from 0. Whole values
// keep their timeline.
TEST(Round, AnyRoundTimeEnds) {
    // The last recorded count is always followed by one more tick that ends the round. For 2.5 the
    // circle reads 1.5 at 30, 0.5 at 60 and 0 at 90, and the buzzer sounds at 120. For 0 the first
    // tick already finds 0, so no count is recorded and the end comes at 30.
    struct Case {
        std::string tiempo;
        std::vector<std::string> counts;  // the circle after each tick
        long fallo_at;                    // offset from the start press
    } cases[] = {
        {"2.5", {"1.5", "0.5", "0"}, 120},
        {"0.5", {"0"}, 60},
        {"-5", {"0"}, 60},
        {"-0.25", {"0"}, 60},
        {"1.25", {"0.25", "0"}, 90},
        {"2", {"1", "0"}, 90},
        {"0", {}, 30},
    };
    for (auto& c : cases) {
        Play p("pictionary", 2, c.tiempo);
        p.press_circle();
        const long f = p.now();
        std::vector<std::string> counts;
        // Runs far past the latest expected end, 120, so a second buzzer or a countdown that goes
        // on would be caught.
        while (p.now() < f + 400) {
            p.run(1);
            // Samples the circle in tick frames until the buzzer has sounded; the tick that ends
            // the round is therefore left out of the list.
            if ((p.now() - f) % 30 == 0 && p.frames_of(Sound::fallo).empty())
                counts.push_back(p.circle_text());
            // Before the first tick the state may still hold the stored value, which is below 0
            // for "-5" and "-0.25".
            if (p.now() - f >= 30) {  // from the first tick on
                EXPECT_GE(p.st().tiempo, 0) << c.tiempo << " at frame " << p.now() - f;
            }
        }
        EXPECT_EQ(counts, c.counts) << c.tiempo;
        std::vector<long> fallo;
        for (long fr : p.frames_of(Sound::fallo)) fallo.push_back(fr - f);
        EXPECT_EQ(fallo, std::vector<long>{c.fallo_at}) << c.tiempo;
        EXPECT_FALSE(p.word_shown()) << c.tiempo;
        EXPECT_EQ(p.st().timer, 0) << c.tiempo << ": the countdown is over";
    }
}

// Stop presses: when the press comes (frames after the start press), and when the
// entry hides and the buzzer sounds, as offsets from the start press.
TEST(Round, StopPresses) {
    // A stop press sounds the buzzer at once and sets the count to 0, but the entry stays until
    // the next tick finds that 0 and sounds it again. Pressed at 5, the buzzer comes at 5 and 30.
    // Pressed at 30, in the frame of a tick, the tick has only lowered the count, so the end waits
    // until 60. Pressed at 90 after a one-second round, the round has already ended at 60 and the
    // press just sounds again.
    struct Case {
        std::string name;
        std::string tiempo;
        long stop_at;                // frames after the start press
        std::vector<long> fallo_at;  // offsets from the start press
        long hidden_from;            // offset of the frame the entry hides
    } cases[] = {
        {"five frames in", "60", 5, {5, 30}, 30},
        {"while the circle shows 0", "1", 40, {40, 60}, 60},
        {"after the end", "1", 90, {60, 90}, 60},
        {"in the frame of the tick that finds 0", "1", 60, {60, 60}, 60},
        {"in the frame of a tick that lowers the count", "60", 30, {30, 60}, 60},
        {"round time 15, mid-round", "15", 200, {200, 210}, 210},
        {"round time 300, mid-round", "300", 301, {301, 330}, 330},
    };
    for (auto& c : cases) {
        Play p("pictionary", 2, c.tiempo);
        p.press_circle();
        const long f = p.now();
        long hidden = -1;
        // Each pass advances one frame, since pressing the circle runs a frame too; k thus stays
        // equal to the offset from the start press.
        for (long k = 1; k <= 400; ++k) {
            if (k == c.stop_at) {
                p.press_circle();
                EXPECT_EQ(p.circle_text(), "0") << c.name;
                EXPECT_EQ(p.st().tiempo, 0) << c.name;
            } else {
                p.run(1);
            }
            // Records the first hidden frame and then leaves it alone.
            if (hidden < 0 && !p.word_shown()) hidden = p.now() - f;
        }
        std::vector<long> got;
        for (long fr : p.frames_of(Sound::fallo)) got.push_back(fr - f);
        EXPECT_EQ(got, c.fallo_at) << c.name;
        EXPECT_EQ(hidden, c.hidden_from) << c.name;
        EXPECT_TRUE(p.shows_text("---")) << c.name;
        EXPECT_EQ(p.st().mostrar, 0) << c.name;
        // A single start sound shows that a press after the end does not open a new round on the
        // same screen.
        EXPECT_EQ(p.frames_of(Sound::muestrapalabra).size(), 1u) << "never starts again";
    }
}

// Round times the settings screen never writes, in a file changed by hand.
TEST(Round, UnusualStoredValues) {
    {
        Play p("pictionary", 2, "0");
        EXPECT_EQ(p.circle_text(), "0");
        EXPECT_TRUE(p.obj("oflecha2").visible) << "0 shows the second arrow at once";
        p.press_circle();
        long f = p.now();
        // The entry is still up in the last frame before the first tick; the next frame is that
        // tick, which finds 0 and ends the round.
        p.run(29);
        EXPECT_TRUE(p.word_shown());
        p.run(1);
        EXPECT_FALSE(p.word_shown()) << "straight to zero: one tick of showing";
        EXPECT_EQ(p.frames_of(Sound::fallo), std::vector<long>{f + 30});
    }
    // -5 and 2.5 used to run on past 0 for ever: AnyRoundTimeEnds has them now.
    {
        Play p("pictionary", 2, "2.5");
        // Before the start the circle shows the stored fraction unrounded.
        EXPECT_EQ(p.circle_text(), "2.5");
    }
}

TEST(Round, NewEntryDuringARoundStartsReadyWithAFreshDraw) {
    Play p("definer", 1, std::string("45"));
    p.press_circle();
    // Three ticks pass (30, 60 and 90), so the count is below 45 when the restart comes, and
    // finding 45 again below means it was reset.
    p.run(100);
    auto before = p.st();
    p.tap("obotonnuevotema");
    p.run(1);
    EXPECT_TRUE(p.frames_of(Sound::fallo).empty());
    auto after = p.st();
    EXPECT_EQ(after.mostrar, 0);
    EXPECT_EQ(after.tiempo, 45);
    EXPECT_EQ(after.timer, 0);
    EXPECT_TRUE(p.obj("oflecha").visible);
    EXPECT_FALSE(p.obj("oflecha2").visible);
    EXPECT_EQ(p.g().juego, 2);
    EXPECT_EQ(p.g().idioma, 1);
    // A fresh reseed: over a few restarts the draw changes.
    std::set<std::vector<int>> draws{before.numero, after.numero};
    for (int k = 0; k < 3; ++k) {
        p.tap("obotonnuevotema");
        p.run(1);
        draws.insert(p.st().numero);
    }
    EXPECT_GT(draws.size(), 2u);
}

TEST(Round, BackDuringARoundKeepsCountingThroughTheDelay) {
    // Fifteen seconds reach 0 at f + 450, and the tick at f + 480 ends the round. Leaving is asked
    // for shortly before that tick, so the buzzer falls inside the delay.
    Play p("pictionary", 2, std::string("15"));
    p.press_circle();
    long f = p.now();
    while (p.now() < f + 470) p.run(1);
    p.tap("obotonvolver");  // hide due at f + 480, the delay ends at f + 490
    while (p.world().screen_name() == "temas") p.run(1);
    EXPECT_EQ(p.frames_of(Sound::fallo), std::vector<long>{f + 480});
}

TEST(Round, PanelDoesNotTouchTheCountdown) {
    Play p;
    p.press_circle();
    long f = p.now();
    p.run(10);
    // Toggled twice to bring the scoreboard back, because the score button tapped next does not
    // exist while the rules show. The loop below waits for an absolute frame, so the frames these
    // taps use do not matter: at f + 60 two ticks have passed and 60 has become 58.
    p.tap("obotonjuego");
    p.tap("obotonjuego");
    p.tap("oe1mas");
    while (p.now() < f + 60) p.run(1);
    EXPECT_EQ(p.st().tiempo, 58);
    p.tap("obotonjuego");  // rules showing: the circle still stops the round
    p.press_circle();
    EXPECT_EQ(p.st().tiempo, 0);
}

TEST(Display, LabelsTitleBandAndWordBoxPerGame) {
    struct Case {
        std::string_view game;
        int idioma;
        std::string_view new_label, back_label, title, icon;
    } cases[] = {
        {"pictionary", 1, "NUEVA PALABRA", "VOLVER", "PICTIONARY", "spictionary"},
        {"definer", 2, "NEW WORD", "GO BACK", "DEFINER", "sdefiner"},
        {"password", 1, "MÁS PALABRAS", "VOLVER", "PASSWORD", "spassword"},
        {"password", 2, "NEW WORDS", "GO BACK", "PASSWORD", "spassword"},
        {"eight", 1, "NUEVO TEMA", "VOLVER", "EIGHT WORDS", "seight"},
        {"eight", 2, "NEW TOPIC", "GO BACK", "EIGHT WORDS", "seight"},
        {"movies", 1, "NUEVA PELÍCULA", "VOLVER", "MOVIES", "smovies"},
        {"movies", 2, "NEW MOVIE", "GO BACK", "MOVIES", "smovies"},
    };
    for (auto& c : cases) {
        Play p(c.game, c.idioma);
        auto texts = p.texts();
        // Gives back a copy of the first match, or nothing when the text is not drawn, so the
        // caller can assert that both labels exist before reading them.
        auto find = [&](std::string_view s) {
            for (auto& t : texts)
                if (t.text == s) return std::optional<TextItem>(t);
            return std::optional<TextItem>();
        };
        auto nl = find(c.new_label), bl = find(c.back_label);
        ASSERT_TRUE(nl && bl) << c.game << " " << c.idioma;
        EXPECT_EQ(nl->align, Align::left);
        EXPECT_EQ(nl->font, Font::font0);
        // The game's name twice: light copy one unit up-left, then dark, centred between the
        // icon and the toggle, its capitals level with the toggle's middle.
        std::vector<TextItem> names;
        // Gathered in drawing order, so index 0 is the copy drawn first and lies underneath.
        for (auto& t : texts)
            if (t.text == c.title) names.push_back(t);
        ASSERT_EQ(names.size(), 2u) << c.game;
        const Rect toggle = p.obj("obotonjuego").box;
        EXPECT_EQ(names[0].x, names[1].x - 1);
        EXPECT_EQ(names[0].y, names[1].y - 1);
        EXPECT_FLOAT_EQ(names[1].x, 176);
        // Takes 0.6 of the font size below the text's top as the middle of its capitals, with one
        // unit of tolerance.
        EXPECT_NEAR(names[1].y + 0.6f * kFont0Size, toggle.cy(), 1);
        EXPECT_EQ(names[1].align, Align::center);
        EXPECT_EQ(names[0].color, palette::light) << "the light copy comes first";
        EXPECT_EQ(names[1].color, palette::ink);
        bool icon = false, divider = false;
        // Both flags are gathered over the whole list, since other images and rectangles are drawn
        // too and a mismatch there means nothing.
        for (auto& item : p.world().draw_list().items) {
            if (auto* im = std::get_if<ImageItem>(&item))
                icon |= im->name == c.icon && im->x == 5 && im->y == 248;
            if (auto* r = std::get_if<RectItem>(&item))
                divider |= r->x0 == 0 && r->x1 == 360 && r->y0 == 242 && r->y1 == 246;
        }
        EXPECT_TRUE(icon && divider) << c.game;
    }
}

// The controller's drawing in its fixed order: labels, count, frame, title band, word box,
// then the panel (labels, scores, toggle).
TEST(Display, DrawOrderOfAPlayScreen) {
    Play p("pictionary", 1);
    p.press_circle();
    std::vector<std::string> got;
    // Images before the first text belong to the objects and are skipped; from the first text on
    // they are part of the order under test. Rectangles are recorded wherever they come, so one
    // drawn earlier would fail the comparison.
    bool past_sprites = false;
    for (auto& item : p.world().draw_list().items) {
        if (auto* t = std::get_if<TextItem>(&item)) {
            past_sprites = true;
            got.push_back("text:" + t->text);
        } else if (auto* im = std::get_if<ImageItem>(&item)) {
            if (past_sprites) got.push_back("image:" + im->name);
        } else {
            got.push_back("rect");
        }
    }
    auto st = p.st();
    // The title appears twice because of its light and dark copies. The entry is taken from the
    // state, as the draw decides which word it is.
    std::vector<std::string> want = {
        "text:NUEVA PALABRA",   "text:VOLVER",     "text:60", "image:scuadro",
        "text:PICTIONARY",      "text:PICTIONARY", "rect",    "image:spictionary",
        "text:" + st.entries[0]};
    for (int t = 1; t <= 6; ++t) want.push_back("text:EQUIPO " + std::to_string(t));
    for (int t = 1; t <= 6; ++t) want.push_back("text:0");
    want.push_back("text:?");
    EXPECT_EQ(got, want);
}

TEST(Display, RevealedEntriesPerGame) {
    {
        Play p("password", 2);
        p.press_circle();
        auto st = p.st();
        ASSERT_EQ(st.numero.size(), 5u);
        std::set<std::string> distinct(st.entries.begin(), st.entries.end());
        EXPECT_EQ(distinct.size(), 5u);
        std::string joined;
        // Puts the line break before every entry but the first, so the joined text has none at its
        // end.
        for (size_t k = 0; k < 5; ++k) joined += (k ? "\r\n" : "") + st.entries[k];
        bool found = false;
        for (auto& t : p.texts())
            if (t.text == joined) {
                found = true;
                EXPECT_EQ(t.font, Font::font1);
                EXPECT_EQ(t.wrap, 270.0f);
                EXPECT_EQ(t.align, Align::center);
            }
        EXPECT_TRUE(found) << "five entries, one per line, in the small font";
    }
    for (auto game : {"pictionary", "definer", "eight", "movies"}) {
        Play p(game, 1);
        p.press_circle();
        auto st = p.st();
        ASSERT_FALSE(st.entries.empty()) << game;
        // Guards the checks in the loop below, which would be skipped silently if the entry were
        // not drawn.
        bool found = false;
        for (auto& t : p.texts())
            if (t.text == st.entries[0]) {
                found = true;
                EXPECT_EQ(t.font, Font::font0) << game;
                EXPECT_EQ(t.wrap, 270.0f) << game;
            }
        EXPECT_TRUE(found) << game;
    }
}

// The picks are one-based positions in the bank, so both 1 and the bank's size are valid and 0 is
// not. Pictionary draws five numbers just as password does, although it reveals only its first
// entry.
TEST(Fill, BankSizesPerScreenAndLanguage) {
    struct Case {
        std::string_view game;
        int idioma, size, picks;
        std::string_view kind;
    } cases[] = {
        {"pictionary", 1, 1954, 5, "extratemas"}, {"password", 2, 2127, 5, "extratemas"},
        {"eight", 1, 561, 1, "extraeight"},       {"eight", 2, 438, 1, "extraeight"},
        {"movies", 1, 614, 1, "extramovies"},     {"movies", 2, 617, 1, "extramovies"},
    };
    for (auto& c : cases) {
        Play p(c.game, c.idioma);
        auto st = p.st();
        EXPECT_EQ(st.kind, c.kind);
        EXPECT_EQ(st.i, c.size) << c.game << " " << c.idioma;
        EXPECT_EQ(static_cast<int>(st.numero.size()), c.picks);
        for (int k : st.numero) {
            EXPECT_GE(k, 1);
            EXPECT_LE(k, c.size);
        }
    }
}

}  // namespace
}  // namespace ronda::testing
