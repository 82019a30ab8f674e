// The browser app: the whole game over the page's services, its frames driven by the page's
// animation frames. Besides pointer input, the page can ask for the app's state as the
// simulator prints it, which the browser tests read instead of guessing from pixels.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "access/access.h"
#include "app/app.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/web/js.h"
#include "platform/web/main_loop.h"
#include "platform/web/painter.h"
#include "platform/web/services.h"
#include "play/play.h"

namespace {

using namespace ronda;

struct WebApp {
    web::WebAudio audio;
    ClockRandom random;
    web::LocalStorage storage;
    web::NewTabLinks links;
    web::HouseBanner ads;
    web::ViewportDisplay display;
    web::ConsoleLog log;
    web::PageMetrics metrics;
    Services services{audio, random, storage, links, ads, display, log};
    std::unique_ptr<app::App> app;
    std::unique_ptr<web::MainLoop> loop;
    bool awake = false;
    std::array<int, 8> kept{};  // as last handed to keep.js: idioma, n, e1..e6
    int share_idioma = 0;       // the language the pass-it-on banner speaks
    std::string reply;          // the last answer handed to the page; valid until the next call
    access::Narrator narrator;
    AccessView shown;  // what the page's mirror holds now
};

WebApp* the_app = nullptr;

// The screen stays on while a play screen is up, before and after its round too: nobody
// touches the phone during a round, and between rounds the group scores, argues and passes
// it round. The menus let it dim as any page does.
void keep_awake_on_play_screens(WebApp& a) {
    // On from the first play screen's first drawn frame, when its score buttons stand, so
    // that a notice about the screen is placed clear of them; a new entry keeps it on.
    World& w = a.app->world();
    const bool playing =
        play::on_play_screen(w) && (a.awake || w.drawn_entry() == w.screens_entered());
    if (playing == a.awake) return;
    a.awake = playing;
    ronda_js_wake_lock(playing ? 1 : 0, a.app->globals().idioma);
}

// What a reload must not lose goes to the browser's storage whenever it changes; before a
// language is chosen there is nothing to keep.
void keep_run(WebApp& a) {
    const Globals& g = a.app->globals();
    if (g.idioma == 0) return;
    std::array<int, 8> now{g.idioma, g.n};
    for (int k = 0; k < 6; ++k) now[2 + k] = static_cast<int>(g.e[k]);
    if (now == a.kept) return;
    a.kept = now;
    ronda_js_keep(now.data());
}

std::optional<flow::Carried> kept_run() {
    std::array<int, 8> v{};
    if (!ronda_js_kept(v.data())) return std::nullopt;
    flow::Carried c;
    c.idioma = v[0];
    c.n = v[1];
    for (int k = 0; k < 6; ++k) c.e[k] = v[2 + k];
    return c;
}

// The mirror follows every frame, so no line is lost when several frames run at once, and
// is sent to the page only when it changed.
void speak(WebApp& a) {
    a.narrator.observe(a.app->world());
    for (const std::string& line : a.narrator.take_said()) ronda_js_say(line.data(), line.size());
}

// The house banner's offer speaks the player's language from the frame it is chosen.
void share_in_language(WebApp& a) {
    const int idioma = a.app->globals().idioma;
    if (idioma == a.share_idioma) return;
    a.share_idioma = idioma;
    ronda_js_share_language(idioma);
}

void mirror(WebApp& a) {
    if (a.narrator.view() == a.shown) return;
    a.shown = a.narrator.view();
    const std::string json = access::view_json(a.shown);
    ronda_js_access(json.data(), json.size());
}

}  // namespace

extern "C" {

// The first frame, in the task after the app was built (ronda_js_start_later).
EMSCRIPTEN_KEEPALIVE void ronda_start() {
    if (!the_app) return;
    the_app->loop->start(emscripten_performance_now());
    // The sounds' samples after the first frame, a slice a task: the first picture comes
    // sooner and no task of the start is long.
    ronda_js_prepare_later();
}

// The next sound's samples (ronda_js_prepare_later): 1 while more are to be made.
EMSCRIPTEN_KEEPALIVE int ronda_prepare_sound() {
    return the_app && the_app->audio.prepare_one() ? 1 : 0;
}

// A press on the mirror's button for item `index` of the view the page holds: a quick tap on
// that control, as a finger's.
EMSCRIPTEN_KEEPALIVE void ronda_access_press(int index) {
    if (!the_app || the_app->app->world().ended()) return;
    const auto& items = the_app->shown.items;
    if (index < 0 || static_cast<size_t>(index) >= items.size() || !items[index].control()) return;
    press(the_app->app->world(), items[index]);
}

// For the page's tests: the picture on screen painted whole, into whatever canvas the page
// points the drawing at, to hold against the kept one.
EMSCRIPTEN_KEEPALIVE void ronda_paint_whole() {
    if (the_app && the_app->loop) the_app->loop->paint_whole();
}

// kind: 0 down, 1 move, 2 up; x and y in canvas units.
EMSCRIPTEN_KEEPALIVE void ronda_touch(int kind, float x, float y) {
    if (!the_app || the_app->app->world().ended()) return;
    World& w = the_app->app->world();
    if (kind == 0)
        w.touch_down(x, y);
    else if (kind == 1)
        w.touch_move(x, y);
    else
        w.touch_up();
}

EMSCRIPTEN_KEEPALIVE const char* ronda_state() {
    if (!the_app) return "null";
    the_app->reply = app::state_json(the_app->app->world());
    return the_app->reply.c_str();
}

// The viewport's size changed: the banner follows it.
EMSCRIPTEN_KEEPALIVE void ronda_display_changed() {
    if (!the_app || the_app->app->world().ended()) return;
    the_app->app->display_changed();
}

// Every object on the screen with its box in canvas units, so a test can touch a control by
// name wherever the layout puts it.
EMSCRIPTEN_KEEPALIVE const char* ronda_objects() {
    if (!the_app) return "[]";
    std::string out = "[";
    for (auto& o : the_app->app->world().objects()) {
        if (!o->alive()) continue;
        if (out.size() > 1) out += ",";
        out += "{\"kind\":" + json_string(o->kind()) + ",\"x\":" + json_number(o->box.x) +
               ",\"y\":" + json_number(o->box.y) + ",\"w\":" + json_number(o->box.w) +
               ",\"h\":" + json_number(o->box.h) +
               ",\"visible\":" + (o->visible ? "true" : "false") + "}";
    }
    the_app->reply = out + "]";
    return the_app->reply.c_str();
}

}  // extern "C"

int main() {
    // Lives as long as the page: the runtime stays up after main returns.
    auto* a = new WebApp;
    the_app = a;
    a->app = std::make_unique<app::App>(a->services, nullptr, app::BuildSettings::from_build(),
                                        kept_run());
    a->app->world().set_metrics(&a->metrics);
    web::MainLoop::Hooks hooks;
    hooks.after_frame = [a] { speak(*a); };
    hooks.after_tick = [a] {
        keep_awake_on_play_screens(*a);
        keep_run(*a);
        share_in_language(*a);
        mirror(*a);
    };
    hooks.ended = [a] {
        ronda_js_keep_end();  // a deliberate exit: the next start is a new evening
        ronda_js_access_end();
        if (a->awake) ronda_js_wake_lock(0, a->app->globals().idioma);
        a->awake = false;
        ronda_js_closing(a->app->globals().idioma);
    };
    a->loop = std::make_unique<web::MainLoop>(a->app->world(), a->audio, std::move(hooks));
    ronda_js_listen();
    // The first frame in a task of its own (ronda_start): the start takes the main thread in
    // short turns, not one long one, so a touch or the page's own work is never held up long.
    ronda_js_start_later();
    return 0;
}
