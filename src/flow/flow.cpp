/*
 * Turns touches on the navigation controls into screen changes. Handlers write what the next
 * screen needs into the shared globals first, then ask the world for a screen by name.
 * register_flow ties each kind name to a factory with its code or target already bound in, and
 * adds the screens of the layout table. A run's first screen comes from start, which either
 * resumes a kept state or falls back to the start screen.
 */
#include "flow/flow.h"

#include <memory>

#include "flow/layout.h"

namespace ronda::flow {
namespace {

Globals& g(World& w) {
    return w.globals();
}

class Control : public Object {
  public:
    Control(std::string_view kind, std::string_view sprite) : Object(kind) {
        this->sprite = std::string(sprite);
    }
};

// Language choices act while held, so a touch that slides onto one still picks it.
class LanguageChoice : public Control {
  public:
    // Any kind other than "oesp" gets the "sing" sprite, whatever its code.
    LanguageChoice(std::string_view kind, int code)
        : Control(kind, kind == "oesp" ? "sesp" : "sing"), code_(code) {}
    void on_held(World& w) override {
        w.play(Sound::clic);
        g(w).idioma = code_;
        w.go_to("menu2");
    }

  private:
    int code_;
};

class GoButton : public Control {
  public:
    GoButton(std::string_view kind, std::string_view sprite, std::string_view target)
        : Control(kind, sprite), target_(target) {}
    void on_press(World& w) override {
        w.play(Sound::clic);
        w.go_to(target_);
    }

  private:
    // A view, not a copy: the name must outlive the button, which the literals passed in
    // register_flow do.
    std::string_view target_;
};

// Acts while held, so a touch still down from the previous screen ends the app if it rests here;
// the layout keeps this button clear of such touches.
class ExitButton : public Control {
  public:
    ExitButton() : Control("obotonsalir", "sbotonsalir") {}
    void on_held(World& w) override { w.end_app(); }  // silent, nothing written
};

class GameButton : public Control {
  public:
    GameButton(std::string_view kind, int code) : Control(kind, "sbotonjuego"), code_(code) {}
    void on_press(World& w) override {
        w.play(Sound::clic);
        // Stored before the screen change because codes 1, 2 and 4 lead to the same screen, and
        // only juego still tells them apart.
        g(w).juego = code_;
        w.go_to(play_screen_for(code_));
    }

  private:
    int code_;
};

// Leaves for the main menu 20 frames after its last press; every press clicks and starts the
// delay over, and the screen keeps running meanwhile.
class BackButton : public Control {
  public:
    BackButton() : Control("obotonvolver", "sbotonvolver") {}
    void on_press(World& w) override {
        w.play(Sound::clic);
        set_timer(20);
    }
    void on_timer(World& w) override {
        g(w).n = 1;  // the next play screen must create its score buttons
        w.go_to("menu2");
    }
};

// Runs the current screen again instead of leaving it, with n back at 1 for the same reason as in
// BackButton.
class NewEntryButton : public Control {
  public:
    NewEntryButton() : Control("obotonnuevotema", "sbotonnuevo") {}
    void on_press(World& w) override {
        w.play(Sound::clic);
        g(w).n = 1;
        w.restart();
    }
};

// The factory keeps its own copies of the arguments, so it can build the same kind any number of
// times.
template <class T, class... A>
Factory make(A... a) {
    return [=] { return std::make_unique<T>(a...); };
}

}  // namespace

std::string_view start(Globals& g, const std::optional<Carried>& carried) {
    // The kept n is only checked, never restored: idioma 2 with n 2 resumes in "menu2" with n 1,
    // while n 3 gives the start screen and leaves the globals untouched.
    if (!carried || (carried->idioma != 1 && carried->idioma != 2) || carried->n < 0 ||
        carried->n > 2)
        return kStartScreen;
    g.idioma = carried->idioma;
    g.e = carried->e;
    g.n = 1;
    return "menu2";
}

std::string_view play_screen_for(int juego) {
    switch (juego) {
        case 3:
            return "reight";
        case 5:
            return "rmovies";
        default:
            return "temas";
    }
}

void register_flow(Registry& reg) {
    reg.add_kind("oesp", make<LanguageChoice>(std::string_view("oesp"), 1));
    reg.add_kind("oing", make<LanguageChoice>(std::string_view("oing"), 2));
    reg.add_kind("obotoncomenzar",
                 make<GoButton>(std::string_view("obotoncomenzar"), std::string_view("sboton"),
                                std::string_view("menu2")));
    reg.add_kind("obotonjugar",
                 make<GoButton>(std::string_view("obotonjugar"), std::string_view("sbotonjugar"),
                                std::string_view("menu")));
    reg.add_kind("obotonajustes",
                 make<GoButton>(std::string_view("obotonajustes"), std::string_view("sbotonchico"),
                                std::string_view("settings")));
    reg.add_kind("obotonsalir", make<ExitButton>());
    // These codes must agree with the cases in play_screen_for: 3 opens "reight", 5 opens
    // "rmovies".
    reg.add_kind("pictionary", make<GameButton>(std::string_view("pictionary"), 1));
    reg.add_kind("definer", make<GameButton>(std::string_view("definer"), 2));
    reg.add_kind("eight", make<GameButton>(std::string_view("eight"), 3));
    reg.add_kind("password", make<GameButton>(std::string_view("password"), 4));
    reg.add_kind("movies", make<GameButton>(std::string_view("movies"), 5));
    reg.add_kind("obotonvolver", make<BackButton>());
    reg.add_kind("obotonnuevotema", make<NewEntryButton>());
    // The table also places kinds registered elsewhere, such as "extramenu2" in register_menus.
    for (auto& s : layout::screens()) reg.add_screen(s);
}

}  // namespace ronda::flow
