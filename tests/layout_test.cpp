// The picture at arm's length, measured from the draw list and the objects' boxes on the
// displays players hold: every screen, both languages, on a 390 x 844 and a 360 x 800 phone and
// on the shortest canvas (a display wider than 9:16). Widths come from the same DejaVu advances
// the desktop draws with (builtin_metrics).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "harness.h"
#include "play/play.h"

namespace ronda::testing {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box box_of(const Rect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// What a player can touch: every object with an image of its own, but the word box and the
// hint arrows, which do nothing when touched.
bool is_control(const Object& o) {
    static const std::set<std::string_view> passive{"orecuadrob", "oflecha", "oflecha2"};
    return o.alive() && o.visible && !o.sprite.empty() && !passive.count(o.kind());
}

// Where a text item's lines stand, by the metrics the world measures with.
Box text_box(const World& w, const TextItem& t) {
    const auto& m = w.metrics();
    auto lines = wrap_text(t.text, t.wrap, [&](std::string_view s) { return m.width(t.font, s); });
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, m.width(t.font, l));
    const float h = static_cast<float>(lines.size()) * m.line_height(t.font);
    const float x0 = t.align == Align::center ? t.x - widest / 2 : t.x;
    return {x0, t.y, x0 + widest, t.y + h};
}

struct Display {
    int w, h;
};
constexpr Display kPhones[] = {{390, 844}, {360, 800}, {720, 1280}};

// The banner's rectangle (320 x 50 display pixels in the bottom right corner) in canvas units.
Box banner_in_canvas(const Display& d, float canvas_h) {
    const float scale = std::min(d.w / 360.0f, d.h / canvas_h);
    const float ox = (d.w - 360 * scale) / 2, oy = (d.h - canvas_h * scale) / 2;
    return {(d.w - 320 - ox) / scale, (d.h - 50 - oy) / scale, (d.w - ox) / scale,
            (d.h - oy) / scale};
}

// Every screen a player meets, reached the way a player reaches it, in one language; `check`
// sees each settled frame.
void visit_every_screen(Harness& h, int idioma, const std::function<void(std::string)>& check) {
    h.run(1);
    check("inicio");
    h.choose_language(idioma);
    check("menu2");
    h.tap("obotonajustes");
    h.run(1);
    check("settings");
    h.tap("obotonvolver");
    h.run(21);
    for (std::string_view game : {"pictionary", "definer", "eight", "password", "movies"}) {
        h.tap("obotonjugar");
        h.run(1);
        check("menu");
        h.tap(game);
        h.run(1);
        check(std::string(game) + " hidden");
        h.tap("ocirculo");
        h.run(1);
        check(std::string(game) + " shown");
        h.tap("obotonjuego");
        h.run(1);
        check(std::string(game) + " rules");
        h.tap("obotonvolver");
        h.run(21);
    }
}

TEST(Layout, EveryScreenReadsAndTouchesWellOnPhones) {
    for (const Display& d : kPhones) {
        for (int idioma : {1, 2}) {
            Harness h(3, d.w, d.h);
            World& w = h.world();
            const float H = w.canvas_height();
            EXPECT_EQ(H, canvas_height_for(d.w, d.h));
            const Box banner = banner_in_canvas(d, H);
            const float css = std::min(d.w / 360.0f, d.h / H);  // CSS pixels per unit
            visit_every_screen(h, idioma, [&](const std::string& where) {
                SCOPED_TRACE(where + " on " + std::to_string(d.w) + "x" + std::to_string(d.h) +
                             (idioma == 1 ? " es" : " en"));
                std::vector<const Object*> controls;
                for (auto& o : w.objects())
                    if (is_control(*o)) controls.push_back(o.get());
                ASSERT_FALSE(controls.empty());
                // Targets for thumbs: 44 CSS pixels (41 units) at least, 8 apart.
                for (size_t a = 0; a < controls.size(); ++a) {
                    const Rect& r = controls[a]->box;
                    EXPECT_GE(r.w, 41) << controls[a]->kind();
                    EXPECT_GE(r.h, 41) << controls[a]->kind();
                    EXPECT_FALSE(box_of(r).meets(banner)) << controls[a]->kind() << " under the ad";
                    EXPECT_GE(r.y + r.h, 0);
                    EXPECT_LE(r.y + r.h, H);
                    for (size_t b = a + 1; b < controls.size(); ++b) {
                        const Rect& q = controls[b]->box;
                        const float gap = std::max({q.x - (r.x + r.w), r.x - (q.x + q.w),
                                                    q.y - (r.y + r.h), r.y - (q.y + q.h)});
                        EXPECT_GE(gap, 8) << controls[a]->kind() << " and " << controls[b]->kind();
                    }
                }
                std::vector<Box> icons;
                for (auto& item : w.draw_list().items)
                    if (auto* im = std::get_if<ImageItem>(&item)) {
                        const bool own =
                            std::any_of(controls.begin(), controls.end(), [&](auto* o) {
                                return o->box.x == im->x && o->box.y == im->y && o->box.w == im->w;
                            });
                        if (!own && im->w < 100)
                            icons.push_back({im->x, im->y, im->x + im->w, im->y + im->h});
                    }
                for (auto& item : w.draw_list().items) {
                    auto* t = std::get_if<TextItem>(&item);
                    if (!t) continue;
                    // Type at arm's length: 28 and 15 CSS pixels on a 390-wide phone.
                    EXPECT_EQ(font_size(t->font), t->font == Font::font0 ? 26 : 14);
                    if (d.w == 390) {
                        EXPECT_GE(font_size(t->font) * css, t->font == Font::font0 ? 28 : 15);
                    }
                    const Box tb = text_box(w, *t);
                    EXPECT_GE(tb.x0, 0) << t->text;
                    EXPECT_LE(tb.x1, kCanvasWidth) << t->text;
                    EXPECT_FALSE(tb.meets(banner)) << t->text << " under the ad";
                    // A label on a control: centred across it with room on both sides, its line
                    // inside the control, and no icon over it.
                    const float cx = (tb.x0 + tb.x1) / 2, cy = (tb.y0 + tb.y1) / 2;
                    for (auto* o : controls) {
                        if (!o->box.contains(cx, cy)) continue;
                        EXPECT_NEAR(cx, o->box.cx(), 1) << t->text << " on " << o->kind();
                        EXPECT_GE(tb.x0 - o->box.x, 8) << t->text << " on " << o->kind();
                        EXPECT_GE(o->box.x + o->box.w - tb.x1, 8) << t->text << " on " << o->kind();
                        EXPECT_GE(tb.y0, o->box.y) << t->text << " on " << o->kind();
                        EXPECT_LE(tb.y1, o->box.y + o->box.h) << t->text << " on " << o->kind();
                        for (auto& icon : icons)
                            EXPECT_FALSE(icon.meets(tb)) << t->text << " under an icon";
                    }
                }
            });
        }
    }
}

// The entry, or its five words, stand centred in the word box, across and down; the rules fit
// inside the panel's frame, from the top edge down, clear of its sides and foot.
TEST(Layout, EntriesCentredInTheWordBoxAndRulesInsideTheFrame) {
    for (const Display& d : kPhones) {
        for (int idioma : {1, 2}) {
            Harness h(5, d.w, d.h);
            World& w = h.world();
            visit_every_screen(h, idioma, [&](const std::string& where) {
                if (where.find(' ') == std::string::npos) return;  // the play screens only
                SCOPED_TRACE(where + " on " + std::to_string(d.w) + "x" + std::to_string(d.h));
                const Rect word_box = h.obj("orecuadrob").box;
                std::optional<ImageItem> frame;
                for (auto& item : w.draw_list().items)
                    if (auto* im = std::get_if<ImageItem>(&item); im && im->name == "scuadro")
                        frame = *im;
                ASSERT_TRUE(frame);
                for (auto& item : w.draw_list().items) {
                    auto* t = std::get_if<TextItem>(&item);
                    if (!t) continue;
                    const Box tb = text_box(w, *t);
                    if (word_box.contains(t->x, (tb.y0 + tb.y1) / 2)) {
                        EXPECT_NEAR((tb.y0 + tb.y1) / 2, word_box.cy(), 1) << t->text;
                        EXPECT_EQ(t->x, word_box.cx()) << t->text;
                        EXPECT_GE(tb.y0, word_box.y + 6) << t->text;
                        EXPECT_LE(tb.y1, word_box.y + word_box.h - 6) << t->text;
                    }
                    if (t->wrap == 345.0f) {  // the rules; the frame's border is 6 units thick
                        EXPECT_EQ(t->y, 0);
                        EXPECT_GE(tb.x0, frame->x + 6) << t->text;
                        EXPECT_LE(tb.x1, frame->x + frame->w - 6) << t->text;
                        EXPECT_LE(tb.y1, frame->y + frame->h - 6) << t->text;
                    }
                }
            });
        }
    }
}

// A resize or a turn of the display lays the current screen out again in place: the objects
// stand where a screen opened at that height puts them, nothing is created again, and the
// round keeps its count and its timer, so it ends on the frame it would have.
TEST(Layout, ANewCanvasHeightMovesTheScreenWithoutResettingIt) {
    Harness tall(7, 390, 844);  // opened at the phone's height
    tall.choose_language(2);
    tall.open_game("eight");
    Harness h(7, 720, 1280);  // opened on the shortest canvas, then turned into the phone
    h.choose_language(2);
    h.open_game("eight");
    h.tap("oe3mas");
    h.run(1);
    h.tap("ocirculo");
    const long start = h.world().frame_number();
    h.run(40);
    std::vector<const Object*> before;
    for (auto& o : h.world().objects()) before.push_back(o.get());
    const auto state = *play::play_state(h.world());

    h.world().set_canvas_height(tall.world().canvas_height());
    ASSERT_EQ(h.world().objects().size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        const Object& o = *h.world().objects()[k];
        EXPECT_EQ(&o, before[k]) << "the same objects";
        if (o.kind().starts_with("oflecha")) continue;  // mid-way along their paths
        const Rect a = o.box, b = tall.obj(o.kind()).box;
        EXPECT_FLOAT_EQ(a.y, b.y) << o.kind();
        EXPECT_FLOAT_EQ(a.h, b.h) << o.kind();
        EXPECT_FLOAT_EQ(a.x, b.x) << o.kind();
    }
    const auto after = *play::play_state(h.world());
    EXPECT_EQ(after.tiempo, state.tiempo);
    EXPECT_EQ(after.timer, state.timer);
    EXPECT_EQ(after.mostrar, 1);
    EXPECT_EQ(h.g().e[2], 1);
    // The round still hides 30 * (60 + 1) frames after its start.
    h.run(30 * 61 - 41);
    EXPECT_EQ(h.count_sound(Sound::fallo), 0);
    h.run(1);
    EXPECT_EQ(h.count_sound(Sound::fallo), 1);
    EXPECT_EQ(h.world().frame_number(), start + 30 * 61);
}

// The canvas is as tall as the display's aspect gives, never under 640.
TEST(Layout, CanvasHeightFollowsTheDisplaysAspect) {
    struct Case {
        double w, h;
        int expected;
    } cases[] = {{390, 844, 779},  {360, 800, 800}, {1080, 2400, 800}, {720, 1280, 640},
                 {768, 1024, 640}, {844, 390, 640}, {0, 0, 640},       {100, 10000, 1440}};
    for (auto& c : cases) EXPECT_EQ(canvas_height_for(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace ronda::testing
