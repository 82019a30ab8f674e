#include "menus/menus.h"

#include <array>
#include <memory>

#include "flow/globals.h"

namespace ronda::menus {
namespace {

constexpr float kTitleX = 30, kTitleY = 36, kTitleW = 300, kTitleH = 160;

// The title's top: it comes down with a taller canvas, a little less than the buttons do.
float title_y(const World& w, float share) {
    return kTitleY + share * (w.canvas_height() - kMinCanvasHeight);
}

// Sets the run's start-up state; nothing else on the start screen touches the globals.
class ExtraInicio : public Object {
  public:
    ExtraInicio() : Object("extrainicio") {}
    void on_create(World& w) override {
        w.globals().e.fill(0);
        w.globals().n = 1;
    }
    void on_draw(World& w, Canvas& c) override {
        c.image("titulo", kTitleX, title_y(w, 0.25f), kTitleW, kTitleH);
    }
};

void label_on(Canvas& c, const Object& button, std::string_view text) {
    // Capitals centred on the button's middle, across and down.
    c.set_align(Align::center);
    c.text(button.box.cx(), button.box.cy() - 0.6f * kFont0Size, text);
}

// The start button's controller: its labels are Spanish in every language.
class ExtraMenu : public Object {
  public:
    ExtraMenu() : Object("extramenu") {}
    void on_draw(World& w, Canvas& c) override {
        c.image("sfondo1", 30, 36, 300, 160);
        c.image("sfondo2", 80, 420, 200, 120);
        c.set_font(Font::font0);
        c.set_color(palette::ink);
        w.for_each("obotoncomenzar", [&](Object& b) { label_on(c, b, "COMENZAR"); });
        w.for_each("obotonsalir", [&](Object& b) { label_on(c, b, "SALIR"); });
    }
};

struct GameLabel {
    std::string_view kind, name, icon;
};
constexpr std::array<GameLabel, 5> kGames{{
    {"pictionary", "PICTIONARY", "spictionary"},
    {"definer", "DEFINER", "sdefiner"},
    {"eight", "EIGHT WORDS", "seight"},
    {"password", "PASSWORD", "spassword"},
    {"movies", "MOVIES", "smovies"},
}};

// Draws both the main menu and the game menu; what it finds on the screen decides what shows.
class ExtraMenu2 : public Object {
  public:
    ExtraMenu2() : Object("extramenu2") {}
    void on_draw(World& w, Canvas& c) override {
        const int idioma = w.globals().idioma;
        Object* jugar = w.the("obotonjugar");
        if (jugar) c.image("titulo", kTitleX, title_y(w, 0.2f), kTitleW, kTitleH);
        // Rate, settings and exit stand exactly once wherever a language is chosen.
        Object* rate = w.first("obotonrate");
        Object* ajustes = w.first("obotonajustes");
        Object* salir = w.first("obotonsalir");
        if (idioma != 0) {
            if (rate) icon_in(c, *rate, "sstar");
            if (ajustes) icon_in(c, *ajustes, "sgear");
        }
        c.set_font(Font::font0);
        c.set_color(palette::ink);
        if (idioma == 1 || idioma == 2) {
            const bool es = idioma == 1;
            if (jugar) label_on(c, *jugar, es ? "JUGAR" : "PLAY");
            if (salir) label_on(c, *salir, es ? "SALIR" : "EXIT");
        }
        for (auto& game : kGames)
            if (Object* b = w.the(game.kind)) label_on(c, *b, game.name);
        for (auto& game : kGames)
            if (Object* b = w.the(game.kind))
                c.image(game.icon, b->box.x - 14, b->box.y, b->box.h - 8, b->box.h - 8);
    }

  private:
    static void icon_in(Canvas& c, const Object& b, std::string_view icon) {
        float s = b.box.h - 16;
        c.image(icon, b.box.x + 10, b.box.y + 8, s, s);  // near the left end
    }
};

class RateButton : public Object {
  public:
    explicit RateButton(std::string url) : Object("obotonrate"), url_(std::move(url)) {
        sprite = "sbotonchico";
    }
    void on_press(World& w) override {
        w.play(Sound::clic);
        w.open_link(url_);  // through the platform, never a shell
    }

  private:
    std::string url_;
};

class InstructionsButton : public Object {
  public:
    InstructionsButton() : Object("obotoninstrucciones") { sprite = "sinfo"; }
    void on_press(World& w) override { w.play(Sound::clic); }
};

}  // namespace

void register_menus(Registry& reg, StoreLink store) {
    reg.add_kind("extrainicio", [] { return std::make_unique<ExtraInicio>(); });
    reg.add_kind("extramenu", [] { return std::make_unique<ExtraMenu>(); });
    reg.add_kind("extramenu2", [] { return std::make_unique<ExtraMenu2>(); });
    reg.add_kind("obotonrate", [url = store.url] { return std::make_unique<RateButton>(url); });
    reg.add_kind("obotoninstrucciones", [] { return std::make_unique<InstructionsButton>(); });
}

}  // namespace ronda::menus
