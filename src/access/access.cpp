/*
 * Turns the running world into words, in two ways that share the name table and its lookups, row()
 * and words(). describe() takes a snapshot: it gives each named control the texts drawn inside its
 * box, turns the texts left over into items of their own, and puts both in reading order.
 * Narrator::observe() works on differences instead: it compares the world with the values kept
 * from the previous call, queues a line for what changed, and then refreshes the snapshot.
 * take_said() empties that queue, and view_json() writes the snapshot out.
 */
#include "access/access.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "flow/globals.h"
#include "platform/canvas.h"
#include "platform/format.h"
#include "platform/trace.h"
#include "play/play.h"
#include "settings/settings.h"

namespace ronda::access {
namespace {

// The one table of names. A control's row names it; a kind with no row is no control (the
// word box, the hint arrows). "{}" stands for the text drawn on the control, or for a value
// in the lines a player hears; a control's "bare" row names it while nothing is drawn on it.
// Rows whose key starts with "@" are screens and spoken lines; "---" is the hidden entry.
struct Name {
    std::string_view key, state, es, en;
};
constexpr Name kNames[] = {
    {"oesp", "", "Español", "Español"},
    {"oing", "", "English", "English"},
    {"obotoncomenzar", "", "{}", "{}"},
    {"obotoncomenzar", "bare", "Comenzar", "Start"},
    {"obotonjugar", "", "{}", "{}"},
    {"obotonjugar", "bare", "Jugar", "Play"},
    {"obotonrate", "", "Valorar la app", "Rate the app"},
    {"obotoninstrucciones", "", "Instrucciones", "Instructions"},
    {"obotonajustes", "", "Ajustes", "Settings"},
    {"obotonsalir", "", "{}", "{}"},
    {"obotonsalir", "bare", "Salir", "Exit"},
    {"pictionary", "", "{}", "{}"},
    {"definer", "", "{}", "{}"},
    {"eight", "", "{}", "{}"},
    {"password", "", "{}", "{}"},
    {"movies", "", "{}", "{}"},
    {"obotonvolver", "", "{}", "{}"},
    {"obotonvolver", "bare", "Volver", "Go back"},
    {"obotonnuevotema", "", "{}", "{}"},
    {"ocirculo", "ready", "Mostrar y empezar. Tiempo: {}", "Reveal and start. Time: {}"},
    {"ocirculo", "running", "Parar. Tiempo: {}", "Stop. Time: {}"},
    {"ocirculo", "over", "Ronda terminada", "Round over"},
    {"obotonjuego", "scores", "Ver las reglas", "Show the rules"},
    {"obotonjuego", "rules", "Ver el marcador", "Show the scoreboard"},
    {"oe1mas", "", "Equipo 1 más", "Team 1 plus"},
    {"oe1menos", "", "Equipo 1 menos", "Team 1 minus"},
    {"oe2mas", "", "Equipo 2 más", "Team 2 plus"},
    {"oe2menos", "", "Equipo 2 menos", "Team 2 minus"},
    {"oe3mas", "", "Equipo 3 más", "Team 3 plus"},
    {"oe3menos", "", "Equipo 3 menos", "Team 3 minus"},
    {"oe4mas", "", "Equipo 4 más", "Team 4 plus"},
    {"oe4menos", "", "Equipo 4 menos", "Team 4 minus"},
    {"oe5mas", "", "Equipo 5 más", "Team 5 plus"},
    {"oe5menos", "", "Equipo 5 menos", "Team 5 minus"},
    {"oe6mas", "", "Equipo 6 más", "Team 6 plus"},
    {"oe6menos", "", "Equipo 6 menos", "Team 6 minus"},
    {"osuma", "", "Más tiempo", "More time"},
    {"oresta", "", "Menos tiempo", "Less time"},
    // Screens; a play screen goes by its game's name.
    {"@inicio", "", "Elige idioma · Choose a language", "Elige idioma · Choose a language"},
    {"@menu2", "", "Menú principal", "Main menu"},
    {"@menu", "", "Elige un juego", "Choose a game"},
    {"@settings", "", "Ajustes: duración de la ronda", "Settings: round time"},
    // Texts and spoken lines.
    {"---", "", "Sin mostrar", "Not shown"},
    {"@second", "", "1 segundo", "1 second"},
    {"@seconds", "", "{} segundos", "{} seconds"},
    {"@left", "", "Quedan {}", "{} left"},
    {"@time_up", "", "Se acabó el tiempo", "Time's up"},
    {"@buzzer", "", "Timbre", "Buzzer"},
    {"@score", "", "Equipo {}: {}", "Team {}: {}"},
    {"@rules", "", "Reglas", "Rules"},
    {"@scoreboard", "", "Marcador", "Scoreboard"},
    {"@round_time", "", "Ronda de {}", "Round time: {}"},
};

// The counts that are said aloud during a round, besides 0.
constexpr double kSpokenCounts[] = {30, 10, 5};

// The state has to match exactly, with no fall back to the row with an empty state:
// row("ocirculo") alone finds nothing. Null is an ordinary answer, by which callers tell that a
// kind is no control or that a text is no key.
const Name* row(std::string_view key, std::string_view state = "") {
    for (auto& r : kNames)
        if (r.key == key && r.state == state) return &r;
    return nullptr;
}

// Any value but 2 reads as Spanish, including the 0 held before a language is chosen.
bool english(const Globals& g) {
    return g.idioma == 2;
}

// Fills each "{}" of a row's text in turn.
std::string words(const Globals& g, std::string_view key, std::vector<std::string> values = {},
                  std::string_view state = "") {
    const Name* r = row(key, state);
    if (!r) return {};
    std::string_view t = english(g) ? r->en : r->es;
    std::string out;
    size_t next = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t.compare(k, 2, "{}") == 0) {
            // A "{}" with no value left is dropped from the text: "Team {}: {}" given just "3"
            // becomes "Team 3: ".
            if (next < values.size()) out += values[next];
            ++next;
            ++k;
        } else {
            out += t[k];
        }
    }
    return out;
}

// The count comes in as text, already formatted, and just "1" takes the singular: "1 second", but
// "0 seconds".
std::string seconds(const Globals& g, const std::string& count) {
    return count == "1" ? words(g, "@second") : words(g, "@seconds", {count});
}

std::string title(World& w) {
    const Globals& g = w.globals();
    std::string screen(w.screen_name());
    // The screen "menu" is looked up as "@menu". A screen without such a row is taken for a play
    // screen and named after the current game, so a new screen of another sort needs its own row
    // in the table.
    if (row("@" + screen)) return words(g, "@" + screen);
    return std::string(play::game_name(g.juego));
}

// The light copy of a two-colour text lies a unit up and left of the dark one: one text.
bool same_text(const TextItem& a, const TextItem& b) {
    return a.text == b.text && std::abs(a.x - b.x) <= 1.5f && std::abs(a.y - b.y) <= 1.5f;
}

float line_height(Font f) {
    return (f == Font::font0 ? kFont0Size : kFont1Size) * 1.25f;
}

// Reduces "\r\n" to "\n" and keeps a '\r' that stands alone.
std::string plain_lines(std::string_view s) {
    std::string out;
    for (size_t k = 0; k < s.size(); ++k)
        if (!(s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n')) out += s[k];
    return out;
}

// Rows top to bottom, each left to right: an item joins the row of the first item above it
// when it starts before that item ends.
void reading_order(std::vector<AccessItem>& items) {
    // Sorting by top edge alone would misread controls that stand side by side with slightly
    // different tops, so this first pass just brings the items of a row next to each other.
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) {
        return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
    });
    for (size_t i = 0; i < items.size();) {
        // The row's end is set by its first item and not stretched by taller ones. With a first
        // box at y 100, 50 high, an item at 120 joins the row and one at 150 starts the next.
        const float end = items[i].box.y + items[i].box.h;
        size_t j = i + 1;
        while (j < items.size() && items[j].box.y < end) ++j;
        std::stable_sort(items.begin() + i, items.begin() + j,
                         [](auto& a, auto& b) { return a.box.x < b.box.x; });
        i = j;
    }
}

// Gives the state column to look up in the name table; kinds whose name doesn't vary get the empty
// state.
std::string state_of(World& w, std::string_view kind) {
    if (kind == "ocirculo") {
        auto p = play::play_state(w);
        // Before the start, and with no play state at all, the circle is "ready"; once started,
        // mostrar tells a running round from a finished one.
        if (!p || !p->started) return "ready";
        return p->mostrar ? "running" : "over";
    }
    // The state is the panel now showing, while the name in its row tells what a press does: with
    // n at 0 the rules are up and the button reads "Show the scoreboard".
    if (kind == "obotonjuego") return w.globals().n == 0 ? "rules" : "scores";
    return "";
}

AccessView describe(World& w) {
    const Globals& g = w.globals();
    AccessView v;
    v.lang = english(g) ? "en" : "es";
    v.title = title(w);
    v.entry = w.screens_entered();
    v.canvas_h = w.canvas_height();
    // The draw list may still belong to the screen just left, and its texts would then name the
    // new screen's controls.
    if (w.drawn_entry() != w.screens_entered()) return v;  // not drawn yet

    std::vector<const TextItem*> texts;
    for (auto& item : w.draw_list().items)
        if (auto* t = std::get_if<TextItem>(&item)) texts.push_back(t);
    std::vector<bool> on_control(texts.size(), false);

    for (auto& o : w.objects()) {
        if (!o->alive() || !o->visible || o->box.w <= 0 || o->box.h <= 0) continue;
        const std::string state = state_of(w, o->kind());
        const Name* named = row(o->kind(), state);
        if (!named) continue;
        std::string drawn;
        for (size_t k = 0; k < texts.size(); ++k) {
            // A text belongs to a control when its anchor point lies in the box, however far the
            // text itself reaches. Several are joined by spaces in draw order, and a text inside
            // two named boxes goes to both.
            if (!o->box.contains(texts[k]->x, texts[k]->y)) continue;
            on_control[k] = true;
            if (!drawn.empty()) drawn += ' ';
            drawn += texts[k]->text;
        }
        AccessItem c;
        c.kind = std::string(o->kind());
        c.box = o->box;
        if (c.kind == "ocirculo") {
            // The text drawn on the circle is its count, so it gets its unit first: "60" while
            // running becomes "Stop. Time: 60 seconds".
            c.text = words(g, c.kind, {seconds(g, drawn)}, state);
            // The "bare" row is tried just for names made wholly of the drawn text. A kind without
            // one, such as "pictionary", then gets an empty name and is skipped below.
            c.key = AccessKey::circle;
        } else if (drawn.empty() && named->es == "{}") {
            c.text = words(g, c.kind, {}, "bare");
        } else {
            c.text = words(g, c.kind, {drawn}, state);
        }
        if (c.kind == "obotonvolver") c.key = AccessKey::back;
        // The language buttons keep their own language's name in both columns, so the one that
        // differs from the view's language is marked: "Español" in an English view carries "es".
        if (c.kind == "oesp" && v.lang != "es") c.lang = "es";
        if (c.kind == "oing" && v.lang != "en") c.lang = "en";
        if (c.text.empty()) continue;  // a control nothing names is left out, never unnamed
        v.items.push_back(std::move(c));
    }

    for (size_t k = 0; k < texts.size(); ++k) {
        const TextItem& t = *texts[k];
        if (on_control[k] || t.text.empty()) continue;
        bool copied = false;
        // Looks at later texts only, so of two copies the one drawn last is kept and exactly one
        // item remains.
        for (size_t j = k + 1; j < texts.size() && !copied; ++j) copied = same_text(t, *texts[j]);
        if (copied) continue;
        AccessItem item;
        // A drawn text that is itself a key is replaced by its words: "---" is read as "Not
        // shown".
        item.text = row(t.text) ? words(g, t.text) : plain_lines(t.text);
        const auto lines = 1 + std::count(t.text.begin(), t.text.end(), '\n');
        // The width stays 0, as no text is measured here; the height is an estimate from the line
        // count, which reading_order() needs to group rows.
        item.box = {t.x, t.y, 0, line_height(t.font) * static_cast<float>(lines)};
        v.items.push_back(std::move(item));
    }
    reading_order(v.items);
    return v;
}

// What the word box shows: the entry, or the five of PASSWORD, one a line.
std::string shown_entry(World& w) {
    Object* box = w.first("orecuadrob");
    if (!box) return {};
    for (auto& item : w.draw_list().items)
        if (auto* t = std::get_if<TextItem>(&item); t && box->box.contains(t->x, t->y)) {
            std::string out;
            for (size_t k = 0; k < t->text.size(); ++k) {
                // Line breaks become pauses: "sol\r\nmar" is said as "sol, mar".
                if (t->text.compare(k, 2, "\r\n") == 0) {
                    out += ", ";
                    ++k;
                } else {
                    out += t->text[k];
                }
            }
            return out;
        }
    return {};
}

}  // namespace

void Narrator::observe(World& w) {
    const Globals& g = w.globals();
    // Compares the entry count, not the screen's name, so entering the same screen again is also
    // fresh. On a fresh screen the stored count, panel and round time belong to the previous one,
    // and comparing with them would announce changes that never happened.
    const bool fresh = !seen_ || w.screens_entered() != entry_;
    // The scores found on the first call are the starting point; without this, a run that begins
    // with points would have them read out as changes.
    if (!seen_) e_ = g.e;
    seen_ = true;
    if (fresh) {
        entry_ = w.screens_entered();
        say(title(w));
    }

    if (auto p = play::play_state(w)) {
        if (!fresh) {
            if (p->mostrar == 1 && mostrar_ == 0) say(shown_entry(w));
            // The count is considered when it changes, so one that stands still for many frames is
            // said once. The match is exact: a count that jumps from 11 to 9 says nothing for 10.
            if (p->tiempo != tiempo_) {
                std::string count = format_decimal(p->tiempo);
                if (p->tiempo == 0)
                    say(words(g, "@time_up"));
                else if (std::find(std::begin(kSpokenCounts), std::end(kSpokenCounts), p->tiempo) !=
                         std::end(kSpokenCounts))
                    say(words(g, "@left", {seconds(g, count)}));
            }
            // Only zero against nonzero matters, so a move between two nonzero values of n is
            // silent.
            if ((g.n == 0) != (n_ == 0)) say(words(g, g.n == 0 ? "@rules" : "@scoreboard"));
        }
        // Stored on a fresh screen too, so that the next frame compares with this round's values.
        mostrar_ = p->mostrar;
        tiempo_ = p->tiempo;
    }
    n_ = g.n;

    for (Sound s : w.events().sounds)
        if (s == Sound::fallo) say(words(g, "@buzzer"));

    // Teams are counted from 1 when spoken: e[2] going from 4 to 5 says "Team 3: 5". This runs on
    // fresh screens as well, since the scores are global.
    for (int k = 0; k < 6; ++k)
        if (g.e[k] != e_[k])
            say(words(g, "@score", {std::to_string(k + 1), std::to_string(g.e[k])}));
    e_ = g.e;

    // What the settings screen drew, not the file again: a change is one the players saw.
    const std::optional<double> t = settings::shown_round_time(w);
    // Both values must exist, so arriving at the settings screen says nothing about the time it
    // shows.
    if (!fresh && t && round_time_ && *t != *round_time_)
        say(words(g, "@round_time", {seconds(g, format_decimal(*t))}));
    round_time_ = t;

    // A fresh screen gets its new title at once. Until it is drawn, later calls keep that view,
    // and from then on it is rebuilt each time.
    if (fresh || w.drawn_entry() == w.screens_entered()) view_ = describe(w);
}

std::vector<std::string> Narrator::take_said() {
    // The swap leaves the queue empty, so a line is handed out once.
    std::vector<std::string> out;
    out.swap(said_);
    return out;
}

std::string view_json(const AccessView& v) {
    std::string out = "{\"lang\":" + json_string(v.lang) + ",\"title\":" + json_string(v.title) +
                      ",\"entry\":" + std::to_string(v.entry) + ",\"canvas\":[" +
                      std::to_string(kCanvasWidth) + "," + json_number(v.canvas_h) +
                      "],\"items\":[";
    bool first = true;
    for (auto& it : v.items) {
        out += first ? "{" : ",{";
        first = false;
        // Texts are written without "w", because describe() never measures it.
        if (it.control()) {
            out += "\"kind\":" + json_string(it.kind) + ",\"name\":" + json_string(it.text) +
                   ",\"x\":" + json_number(it.box.x) + ",\"y\":" + json_number(it.box.y) +
                   ",\"w\":" + json_number(it.box.w) + ",\"h\":" + json_number(it.box.h);
            if (it.key == AccessKey::back) out += ",\"key\":\"back\"";
            if (it.key == AccessKey::circle) out += ",\"key\":\"circle\"";
            if (!it.lang.empty()) out += ",\"lang\":" + json_string(it.lang);
        } else {
            out += "\"text\":" + json_string(it.text) + ",\"x\":" + json_number(it.box.x) +
                   ",\"y\":" + json_number(it.box.y) + ",\"h\":" + json_number(it.box.h);
        }
        out += "}";
    }
    return out + "]}";
}

}  // namespace ronda::access
