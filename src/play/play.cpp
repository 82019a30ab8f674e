#include "play/play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "content/content.h"
#include "flow/globals.h"
#include "platform/format.h"
#include "settings/settings.h"

namespace ronda::play {
namespace {

constexpr int kTick = 30;  // frames per count
constexpr float kWordWrap = 270;
constexpr float kRulesWrap = 345;

// The panel's frame, then the title band under it: the divider, the game's icon and name.
constexpr float kPanelH = 240;
constexpr float kDividerTop = 242, kDividerBottom = 246;
constexpr float kBandTop = 248, kBandH = 44, kTitleX = 176;

// The scoreboard: two rows of three cells inside the frame's side borders. In a cell the label
// runs across the top; below it the score stands left of the plus button, which stands above
// the minus button.
constexpr float kBoardLeft = 8, kBoardWidth = 344, kRowH = 118;
constexpr float kCellW = kBoardWidth / 3;
constexpr float kScoreButton = 42, kScoreButtonGap = 8;
constexpr float kLabelTop = 4, kButtonsTop = 25;
float cell_x(int team) {
    return kBoardLeft + kCellW * static_cast<float>(team % 3);
}
float cell_y(int team) {
    return kRowH * static_cast<float>(team / 3);
}
float button_x(int team) {
    return cell_x(team) + kCellW - kScoreButton - 2;
}

// The top of a line of `f` whose capitals stand centred on cy.
float top_for_centre(float cy, Font f) {
    return cy - 0.6f * static_cast<float>(font_size(f));
}

// Arrows bob back and forth along these, at one unit a frame.
const Path kHintPath{{{0, 0}, {14, 0}, {0, 0}}};
const Path kHintPath2{{{0, 0}, {0, 12}, {0, 0}}};

// Created in this order: team 1 plus, team 1 minus, team 2 plus, ...
constexpr std::array<std::string_view, 12> kScoreKinds{"oe1mas", "oe1menos", "oe2mas", "oe2menos",
                                                       "oe3mas", "oe3menos", "oe4mas", "oe4menos",
                                                       "oe5mas", "oe5menos", "oe6mas", "oe6menos"};

// The count's colour on the circle's dark face; the one place it is chosen. The last seconds
// of a running round stand out, so nobody misses the end coming, and the 0 that ends it keeps
// that colour, so the end is seen as well as heard.
Color count_color(double tiempo, int mostrar, bool started) {
    const bool last_seconds = mostrar == 1 && tiempo > 0 && tiempo <= 5;
    return last_seconds || (started && tiempo == 0) ? palette::warning : palette::light;
}

bool round_started(World& w);  // the circle has had its start press

constexpr std::array<std::string_view, 3> kControllerKinds{"extratemas", "extraeight",
                                                           "extramovies"};

struct GameText {
    std::string_view name, icon;
};
GameText game_text(int juego) {
    switch (juego) {
        case 1:
            return {"PICTIONARY", "spictionary"};
        case 2:
            return {"DEFINER", "sdefiner"};
        case 3:
            return {"EIGHT WORDS", "seight"};
        case 4:
            return {"PASSWORD", "spassword"};
        case 5:
            return {"MOVIES", "smovies"};
        default:
            return {"", ""};
    }
}

class Controller : public Object {
  public:
    Controller(std::string_view kind, content::BankKind bank, bool five)
        : Object(kind), bank_kind_(bank), five_(five) {}

    void on_create(World& w) override {
        // Fill, clear the show flag, draw, read the round time: in this order.
        texto_ = content::bank(bank_kind_, w.globals().idioma);
        i_ = static_cast<int>(texto_.size());
        mostrar = 0;
        numero_.clear();
        auto& rng = w.services().random;
        if (five_ && i_ >= 5) {
            auto p = content::draw_five(rng, i_);
            numero_.assign(p.begin(), p.end());
        } else if (!five_ && i_ >= 1) {
            numero_.push_back(content::draw_one(rng, i_));
        }
        // With no bank (no language chosen) nothing is drawn and the box keeps "---".
        tiempo = settings::read_round_time(w.services().storage);
    }

    void on_timer(World& w) override {
        if (tiempo == 0) {
            mostrar = 0;
            w.play(Sound::fallo);
            return;  // the countdown is over
        }
        set_timer(kTick);
        // A round time typed by hand (12.5, -5) would step past 0 and never end: the count
        // stops at 0 instead, and the round ends at the next tick as from 0.
        tiempo = tiempo - 1 < 0 ? 0 : tiempo - 1;
    }

    void on_step(World& w) override {
        auto& g = w.globals();
        if (g.n != 1) return;
        g.n = 2;
        for (int k = 0; k < 12; ++k) {
            int team = k / 2;
            bool plus = k % 2 == 0;
            float y = cell_y(team) + kButtonsTop + (plus ? 0 : kScoreButton + kScoreButtonGap);
            w.spawn(kScoreKinds[k], button_x(team), y);
        }
    }

    void on_draw(World& w, Canvas& c) override {
        draw_display(w, c);
        draw_panel(w, c);
    }

    std::string_view texto(int k) const {
        return k >= 1 && k <= i_ ? texto_[k - 1] : std::string_view{};
    }
    int i() const { return i_; }
    const std::vector<int>& numero() const { return numero_; }

    int mostrar = 0;
    double tiempo = 0;

  protected:
    virtual std::string_view new_entry_label(int juego, bool es) const = 0;

  private:
    void draw_display(World& w, Canvas& c) {
        const auto& g = w.globals();
        const auto& m = w.metrics();
        const bool es = g.idioma == 1;
        c.set_font(Font::font0);
        c.set_align(Align::left);
        c.set_color(palette::ink);
        // Drawn left-aligned, so each label starts half its measured width left of the centre.
        auto centred_left = [&](const Object& b, std::string_view text) {
            c.text(b.box.cx() - m.width(Font::font0, text) / 2,
                   top_for_centre(b.box.cy(), Font::font0), text);
        };
        if (Object* b = w.first("obotonnuevotema")) centred_left(*b, new_entry_label(g.juego, es));
        if (Object* b = w.first("obotonvolver")) centred_left(*b, es ? "VOLVER" : "GO BACK");
        if (Object* circle = w.first("ocirculo")) {
            c.set_color(count_color(tiempo, mostrar, round_started(w)));
            centred_left(*circle, format_decimal(tiempo));
        }
        c.image("scuadro", 0, 0, kCanvasWidth, kPanelH);
        c.set_align(Align::center);

        GameText gt = game_text(g.juego);
        const float title_y = top_for_centre(kBandTop + kBandH / 2, Font::font0);
        c.set_color(palette::light);
        c.text(kTitleX - 1, title_y - 1, gt.name);
        c.set_color(palette::ink);
        c.text(kTitleX, title_y, gt.name);
        c.set_color(palette::accent);
        c.rect(0, kDividerTop, kCanvasWidth, kDividerBottom);
        if (!gt.icon.empty()) c.image(gt.icon, 5, kBandTop, 40, 40);

        // The entry's lines stand centred in the word box, across and down.
        Object* box = w.first("orecuadrob");
        const float bx = box ? box->box.cx() : kCanvasWidth / 2.0f;
        const float by = box ? box->box.cy() : 370;
        auto centred = [&](std::string_view text, std::optional<float> wrap) {
            const float h = block_height(m, c.font(), text, wrap);
            if (wrap)
                c.text_wrapped(bx, by - h / 2, text, *wrap);
            else
                c.text(bx, by - h / 2, text);
        };
        c.set_color(palette::ink);
        if (mostrar == 0 || numero_.empty()) {
            centred("---", std::nullopt);
        } else if (g.juego == 4) {
            std::string all;
            for (size_t k = 0; k < numero_.size(); ++k) {
                if (k) all += "\r\n";
                all += texto(numero_[k]);
            }
            c.set_font(Font::font1);
            centred(all, kWordWrap);
        } else {
            centred(texto(numero_[0]), kWordWrap);
        }
    }

    void draw_panel(World& w, Canvas& c) {
        const auto& g = w.globals();
        Object* toggle = w.first("obotonjuego");
        auto toggle_label = [&](std::string_view s) {
            if (!toggle) return;
            c.set_font(Font::font0);
            c.set_color(palette::light);
            c.text(toggle->box.cx(), top_for_centre(toggle->box.cy(), Font::font0), s);
        };
        if (g.n == 0) {
            toggle_label("+");
            c.set_font(Font::font1);
            c.set_color(palette::ink);
            std::string_view text = content::rules(g.juego, g.idioma);
            if (owns_game(g.juego) && !text.empty())
                c.text_wrapped(kCanvasWidth / 2.0f, 0, text, kRulesWrap);  // from the top edge
            return;
        }
        const bool es = g.idioma == 1;
        c.set_color(palette::ink);
        c.set_font(Font::font1);
        for (int team = 0; team < 6; ++team)
            c.text(cell_x(team) + kCellW / 2, cell_y(team) + kLabelTop,
                   std::string(es ? "EQUIPO " : "TEAM ") + std::to_string(team + 1));
        // Each score centred in the room left of its buttons, level with their middle.
        c.set_font(Font::font0);
        const float score_cy = kButtonsTop + kScoreButton + kScoreButtonGap / 2;
        for (int team = 0; team < 6; ++team)
            c.text((cell_x(team) + button_x(team)) / 2,
                   top_for_centre(cell_y(team) + score_cy, Font::font0), std::to_string(g.e[team]));
        toggle_label("?");
    }

    // The word box's text stays the same for many frames; breaking it into lines is the
    // dearest part of a frame's drawing, so its height is kept until the text changes.
    float block_height(const TextMetrics& m, Font f, std::string_view text,
                       std::optional<float> wrap) {
        if (&m != measured_by_ || f != measured_font_ || text != measured_) {
            measured_by_ = &m;
            measured_font_ = f;
            measured_ = text;
            measured_h_ = text_height(m, f, text, wrap);
        }
        return measured_h_;
    }

    bool owns_game(int juego) const {
        if (kind() == "extratemas") return juego == 1 || juego == 2 || juego == 4;
        if (kind() == "extraeight") return juego == 3;
        return juego == 5;
    }

    content::BankKind bank_kind_;
    bool five_;
    std::span<const std::string_view> texto_;
    int i_ = 0;
    std::vector<int> numero_;
    const TextMetrics* measured_by_ = nullptr;
    Font measured_font_ = Font::font0;
    std::string measured_;
    float measured_h_ = 0;
};

class ExtraTemas : public Controller {
  public:
    static constexpr std::string_view kKind = "extratemas";
    ExtraTemas() : Controller(kKind, content::BankKind::words, true) {}

  protected:
    std::string_view new_entry_label(int juego, bool es) const override {
        if (juego == 4) return es ? "MÁS PALABRAS" : "NEW WORDS";
        return es ? "NUEVA PALABRA" : "NEW WORD";
    }
};

class ExtraEight : public Controller {
  public:
    static constexpr std::string_view kKind = "extraeight";
    ExtraEight() : Controller(kKind, content::BankKind::topics, false) {}

  protected:
    std::string_view new_entry_label(int, bool es) const override {
        return es ? "NUEVO TEMA" : "NEW TOPIC";
    }
};

class ExtraMovies : public Controller {
  public:
    static constexpr std::string_view kKind = "extramovies";
    ExtraMovies() : Controller(kKind, content::BankKind::movies, false) {}

  protected:
    std::string_view new_entry_label(int, bool es) const override {
        return es ? "NUEVA PELÍCULA" : "NEW MOVIE";
    }
};

// Starts the round on its first press and stops it on every later one.
class Circle : public Object {
  public:
    Circle() : Object("ocirculo") { sprite = "scirculo"; }
    void on_press(World& w) override {
        if (activo == 0) {
            w.play(Sound::muestrapalabra);
            for (auto kind : kControllerKinds)
                if (auto* c = static_cast<Controller*>(w.the(kind))) {
                    c->mostrar = 1;
                    c->set_timer(kTick);
                }
            activo = 1;
            w.for_each("oflecha", [](Object& a) { a.visible = false; });
        } else {
            for (auto kind : kControllerKinds)
                if (auto* c = static_cast<Controller*>(w.the(kind))) c->tiempo = 0;
            w.play(Sound::fallo);
        }
    }
    int activo = 0;
};

bool round_started(World& w) {
    auto* circle = static_cast<Circle*>(w.first("ocirculo"));
    return circle && circle->activo != 0;
}

class WordBox : public Object {
  public:
    WordBox() : Object("orecuadrob") { sprite = "srecuadro"; }
};

class Arrow : public Object {
  public:
    Arrow() : Object("oflecha") { sprite = "sflecha"; }
    void on_create(World&) override { start_path(&kHintPath, 1); }
};

// Shows once the watched count is at or below 0, and stays shown.
class Arrow2 : public Object {
  public:
    Arrow2() : Object("oflecha2") { sprite = "sflecha2"; }
    void on_create(World&) override {
        start_path(&kHintPath2, 1);
        visible = false;
    }
    void on_step(World& w) override {
        for (auto kind : {std::string_view("extratemas"), std::string_view("extraeight")})
            if (auto* c = static_cast<Controller*>(w.the(kind)); c && c->tiempo <= 0)
                visible = true;
    }
};

class PanelToggle : public Object {
  public:
    PanelToggle() : Object("obotonjuego") { sprite = "sbotonpanel"; }
    void on_press(World& w) override {
        w.play(Sound::clic);
        auto& n = w.globals().n;
        n = n == 0 ? 1 : 0;
    }
};

class ScoreButton : public Object {
  public:
    ScoreButton(std::string_view kind, int team, int delta)
        : Object(kind), team_(team), delta_(delta) {
        sprite = delta > 0 ? "smas" : "smenos";
        box.w = kScoreButton;
        box.h = kScoreButton;
    }
    void on_press(World& w) override { w.globals().e[team_] += delta_; }  // no sound
    void on_step(World& w) override {
        if (w.globals().n == 0) w.remove(*this);
    }

  private:
    int team_, delta_;
};

}  // namespace

void register_play(Registry& reg) {
    reg.add_kind("extratemas", [] { return std::make_unique<ExtraTemas>(); });
    reg.add_kind("extraeight", [] { return std::make_unique<ExtraEight>(); });
    reg.add_kind("extramovies", [] { return std::make_unique<ExtraMovies>(); });
    reg.add_kind("ocirculo", [] { return std::make_unique<Circle>(); });
    reg.add_kind("orecuadrob", [] { return std::make_unique<WordBox>(); });
    reg.add_kind("oflecha", [] { return std::make_unique<Arrow>(); });
    reg.add_kind("oflecha2", [] { return std::make_unique<Arrow2>(); });
    reg.add_kind("obotonjuego", [] { return std::make_unique<PanelToggle>(); });
    for (int k = 0; k < 12; ++k) {
        std::string_view kind = kScoreKinds[k];
        int team = k / 2, delta = k % 2 == 0 ? 1 : -1;
        reg.add_kind(kind, [=] { return std::make_unique<ScoreButton>(kind, team, delta); });
    }
}

std::string_view game_name(int juego) {
    return game_text(juego).name;
}

bool on_play_screen(World& w) {
    return std::any_of(kControllerKinds.begin(), kControllerKinds.end(),
                       [&](std::string_view kind) { return w.first(kind) != nullptr; });
}

std::optional<PlayState> play_state(World& w) {
    for (auto kind : kControllerKinds) {
        if (auto* c = static_cast<Controller*>(w.first(kind))) {
            PlayState s;
            s.kind = std::string(kind);
            s.i = c->i();
            s.numero = c->numero();
            for (int k : s.numero) s.entries.emplace_back(c->texto(k));
            s.mostrar = c->mostrar;
            s.tiempo = c->tiempo;
            s.timer = c->timer;
            s.started = round_started(w);
            return s;
        }
    }
    return std::nullopt;
}

}  // namespace ronda::play
