/*
 * Wires the subsystems into one world and writes that world out as JSON. The constructor fills the
 * registry, builds the world on it and starts the screen that flow::start() chooses from the
 * globals and any carried run. After that the world does the work, and the two JSON writers just
 * read it: state_json() gathers the globals, object counts and play state, and embeds
 * draw_list_json() for what is on the screen.
 */
#include "app/app.h"

#include <cstdint>
#include <map>

#include "ads/ads.h"
#include "build_settings.h"
#include "flow/flow.h"
#include "menus/menus.h"
#include "platform/format.h"
#include "play/play.h"
#include "settings/settings.h"

namespace ronda::app {

BuildSettings BuildSettings::from_build() {
    // The values are macros fixed when the app is built, listed in the order of the struct's
    // fields.
    return {RONDA_STORE_URL, RONDA_BANNER_ID, RONDA_SITE_URL};
}

// The order matters: start() enters a screen, so the registered kinds, the banner identifier and
// the canvas height must be in place before it. The site address in settings isn't used here.
App::App(Services& svc, Trace* trace, BuildSettings settings,
         std::optional<flow::Carried> carried) {
    flow::register_flow(registry_);
    menus::register_menus(registry_, {settings.store_url});
    play::register_play(registry_);
    settings::register_settings(registry_);
    ads::register_ads(registry_);
    globals_.bannerId = settings.banner_id;  // set up before anything can add a banner
    world_ = std::make_unique<World>(registry_, svc, globals_, trace);
    // The first screen is laid out for the display the app opens on; a backend tells the world
    // when that changes.
    world_->set_canvas_height(
        static_cast<float>(canvas_height_for(svc.display.width_px(), svc.display.height_px())));
    world_->start(flow::start(globals_, carried));
}

// Places the banner again and leaves the canvas height as it is.
void App::display_changed() {
    ads::follow_display(*world_);
}

namespace {

std::string_view font_name(Font f) {
    return f == Font::font0 ? "font0" : "font1";
}

// The result includes its quotes, so callers insert it as a complete JSON value.
std::string color_json(Color c) {
    std::string out = "\"#";
    for (std::uint8_t v : {c.r, c.g, c.b}) append_hex(out, v);
    return out + "\"";
}

}  // namespace

// Items keep their order in the list, and a text without a wrap width gets null there.
std::string draw_list_json(const DrawList& d) {
    std::string out = "[";
    bool first = true;
    for (auto& item : d.items) {
        if (!first) out += ",";
        first = false;
        if (auto* t = std::get_if<TextItem>(&item)) {
            out += "{\"text\":" + json_string(t->text) + ",\"font\":\"" +
                   std::string(font_name(t->font)) +
                   "\",\"size\":" + std::to_string(font_size(t->font)) +
                   ",\"x\":" + json_number(t->x) + ",\"y\":" + json_number(t->y) + ",\"align\":\"" +
                   (t->align == Align::left ? "left" : "center") +
                   "\",\"wrap\":" + (t->wrap ? json_number(*t->wrap) : "null") +
                   ",\"color\":" + color_json(t->color) + "}";
        } else if (auto* im = std::get_if<ImageItem>(&item)) {
            out += "{\"image\":" + json_string(im->name) + ",\"x\":" + json_number(im->x) +
                   ",\"y\":" + json_number(im->y) + ",\"w\":" + json_number(im->w) +
                   ",\"h\":" + json_number(im->h) + "}";
        } else if (auto* r = std::get_if<RectItem>(&item)) {
            // A rectangle is written as two corners, unlike an image's corner and size: one at
            // 10,20 that is 30 wide and 40 high gives [10,20,40,60].
            out += "{\"rect\":[" + json_number(r->x0) + "," + json_number(r->y0) + "," +
                   json_number(r->x1) + "," + json_number(r->y1) +
                   "],\"color\":" + color_json(r->color) + "}";
        }
    }
    return out + "]";
}

std::string state_json(World& w) {
    const Globals& g = w.globals();
    std::string out = "{\"screen\":" + json_string(w.screen_name());
    out += ",\"idioma\":" + std::to_string(g.idioma) + ",\"juego\":" + std::to_string(g.juego) +
           ",\"n\":" + std::to_string(g.n) + ",\"e\":[";
    for (int k = 0; k < 6; ++k) out += (k ? "," : "") + std::to_string(g.e[k]);
    out += "],\"objects\":{";
    // The map sorts the kinds by name, so the same objects give the same text whatever their order
    // in the world. Dead objects still in the list are not counted.
    std::map<std::string, int> counts;
    for (auto& o : w.objects())
        if (o->alive()) ++counts[std::string(o->kind())];
    bool first = true;
    for (auto& [k, n] : counts) {
        out += (first ? "" : ",") + json_string(k) + ":" + std::to_string(n);
        first = false;
    }
    out += "}";
    // These keys appear only while there is a play state, so a reader must not expect them on
    // other screens.
    if (auto p = play::play_state(w)) {
        out += ",\"kind\":" + json_string(p->kind) + ",\"i\":" + std::to_string(p->i) +
               ",\"numero\":[";
        for (size_t k = 0; k < p->numero.size(); ++k)
            out += (k ? "," : "") + std::to_string(p->numero[k]);
        out += "],\"entries\":[";
        for (size_t k = 0; k < p->entries.size(); ++k)
            out += (k ? "," : "") + json_string(p->entries[k]);
        out += "],\"mostrar\":" + std::to_string(p->mostrar) +
               ",\"tiempo\":" + json_number(p->tiempo) + ",\"timer\":" + std::to_string(p->timer);
    }
    out +=
        ",\"canvas\":[" + std::to_string(kCanvasWidth) + "," + json_number(w.canvas_height()) + "]";
    out += ",\"draw\":" + draw_list_json(w.draw_list()) + "}";
    return out;
}

}  // namespace ronda::app
