#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "flow/globals.h"
#include "platform/decimal.h"
#include "platform/format.h"

namespace ronda::settings {
namespace {

constexpr std::string_view kSection = "Datos";
constexpr std::string_view kKey = "tiempo";
constexpr double kStep = 15, kMin = 15, kMax = 300;

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Plain decimal only: "75", "-5", "12.5", "1e2". Hex, inf, nan and trailing junk are not
// numbers a person means here, so they read as the default.
bool parse_decimal(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty() || s.size() > 400) return false;  // what format_decimal can write
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    std::string copy(s);
    std::size_t used = 0;
    double d = read_decimal(copy.c_str(), &used);
    if (used != copy.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// Where the round time sits in a data.ini text, as the reader and the writer both see it.
// The text is lines ending in "\n" or "\r\n"; leading and trailing blanks do not count;
// ";" and "#" start comments; "[name]" starts a section (names and keys match without
// regard to case); a "[" line that never closes starts a section nothing matches, so its
// keys are not taken for another section's; "key = value" is a key; any other line is kept
// and ignored. NUL bytes are bytes like any other. The round time is the last "tiempo" key
// of any [Datos] section.
struct Place {
    bool has_key = false;
    size_t value_begin = 0, value_end = 0;  // the value, blanks around it left out
    bool has_section = false;
    size_t after_section = 0;       // where the line after the last [Datos] header begins
    bool section_ends_line = true;  // that header has a line ending of its own
    std::string_view section_eol = "\n";
    std::string_view eol = "\n";  // the file's first line ending, for lines added at the end
    bool lone_cr = false;         // a carriage return that ends no line: where lines end is unclear
};

// UTF-16 (a byte-order mark FF FE or FE FF first, or a first 16 bytes, at least 4, that
// alternate a NUL with another byte) is read as bytes, so no tiempo line is found in it, and
// a line added in ASCII would mix two encodings: too odd to change.
bool utf16(std::string_view t) {
    if (t.substr(0, 2) == "\xFF\xFE" || t.substr(0, 2) == "\xFE\xFF") return true;
    size_t n = std::min<size_t>(t.size(), 16) & ~size_t{1};
    if (n < 4) return false;
    bool le = true, be = true;
    for (size_t k = 0; k < n; k += 2) {
        le = le && t[k] != '\0' && t[k + 1] == '\0';
        be = be && t[k] == '\0' && t[k + 1] != '\0';
    }
    return le || be;
}

Place find_place(std::string_view text) {
    Place p;
    bool in_section = false, first = true;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        bool crlf = nl != std::string_view::npos && end > pos && text[end - 1] == '\r';
        if (crlf) --end;
        std::string_view eol = nl == std::string_view::npos ? "" : crlf ? "\r\n" : "\n";
        if (first && !eol.empty()) p.eol = eol;
        size_t begin = pos;
        if (first && text.substr(pos, 3) == "\xEF\xBB\xBF") begin += 3;  // a byte-order mark
        first = false;
        std::string_view line = text.substr(begin, end - begin);
        if (line.find('\r') != std::string_view::npos) p.lone_cr = true;

        std::string_view s = trim(line);
        if (s.empty() || s.front() == ';' || s.front() == '#') {
        } else if (s.front() == '[') {
            in_section = s.back() == ']' && s.size() >= 2 &&
                         same_word(trim(s.substr(1, s.size() - 2)), kSection);
            if (in_section) {
                p.has_section = true;
                p.after_section = next;
                p.section_ends_line = !eol.empty();
                p.section_eol = eol.empty() ? p.eol : eol;
            }
        } else if (auto eq = s.find('='); eq != std::string_view::npos) {
            if (in_section && same_word(trim(s.substr(0, eq)), kKey)) {
                size_t vb = static_cast<size_t>(s.data() - text.data()) + eq + 1;
                size_t ve = static_cast<size_t>(s.data() - text.data()) + s.size();
                while (vb < ve && blank(text[vb])) ++vb;
                p.has_key = true;
                p.value_begin = vb;
                p.value_end = ve;
            }
        }
        pos = next;
    }
    return p;
}

}  // namespace

double parse_round_time(std::string_view text) {
    Place p = find_place(text);
    double d = 0;
    if (!p.has_key || !parse_decimal(text.substr(p.value_begin, p.value_end - p.value_begin), d))
        return kDefaultRoundTime;
    return d;
}

double read_round_time(Storage& storage) {
    auto text = storage.load(kFile);
    return text ? parse_round_time(*text) : kDefaultRoundTime;
}

Edited with_round_time(const std::optional<std::string>& text, double seconds) {
    const std::string value = format_decimal(seconds);
    const std::string line = std::string(kKey) + " = " + value;
    if (!text) return {"[" + std::string(kSection) + "]\n" + line + "\n", ""};
    const std::string& t = *text;
    Place p = find_place(t);
    if (p.lone_cr)
        return {"",
                "it has a carriage return that ends no line, so where its lines end is "
                "unclear"};
    if (utf16(t)) return {"", "it is written in UTF-16, and a line added would mix two encodings"};
    if (p.has_key) return {t.substr(0, p.value_begin) + value + t.substr(p.value_end), ""};
    if (p.has_section) {
        std::string add = p.section_ends_line ? line + std::string(p.section_eol)
                                              : std::string(p.section_eol) + line;
        return {t.substr(0, p.after_section) + add + t.substr(p.after_section), ""};
    }
    std::string eol(p.eol);
    std::string before = !t.empty() && t.back() != '\n' ? eol : "";
    return {t + before + "[" + std::string(kSection) + "]" + eol + line + eol, ""};
}

namespace {

// One read-change-store step on data.ini: `change` gets the value the app holds and gives
// the new one, or nothing to leave it.
// The edit may be kept and run again on later frames, so it owns what it needs.
bool change_round_time(Storage& storage, std::function<std::optional<double>(double)> change) {
    return storage.update(kFile, [change = std::move(change)](const Storage::Current& c) {
        Storage::Edit e;
        double now = c.view ? parse_round_time(*c.view) : kDefaultRoundTime;
        std::optional<double> next = change(now);
        if (!next) return e;
        Edited out = with_round_time(c.base, *next);
        if (out.refusal.empty()) {
            e.bytes = std::move(out.text);
        } else {
            e.refusal = std::move(out.refusal);
            e.fallback = with_round_time(std::nullopt, *next).text;
        }
        return e;
    });
}

}  // namespace

bool write_round_time(Storage& storage, double seconds) {
    return change_round_time(storage, [seconds](double) { return seconds; });
}

bool step_round_time(Storage& storage, double delta) {
    return change_round_time(storage, [delta](double v) -> std::optional<double> {
        // The bound is tested against what is stored now, under the store's lock.
        if (delta > 0 ? v < kMax : v > kMin) return v + delta;
        return std::nullopt;
    });
}

namespace {

// Plus and minus act while held: every held frame restarts a 10-frame timer, so one hold,
// however long, gives one change, landing in the tenth frame after the hold ends.
class StepControl : public Object {
  public:
    StepControl(std::string_view kind, std::string_view sprite, double delta)
        : Object(kind), delta_(delta) {
        this->sprite = std::string(sprite);
    }
    void on_held(World&) override { set_timer(10); }
    void on_timer(World& w) override {
        // A failure is said by the store, which keeps the change in memory meanwhile.
        step_round_time(w.services().storage, delta_);
    }

  private:
    double delta_;
};

class ExtraSettings : public Object {
  public:
    ExtraSettings() : Object("extrasettings") {}
    void on_draw(World& w, Canvas& c) override {
        auto& storage = w.services().storage;
        const int idioma = w.globals().idioma;
        const char* title = idioma == 1 ? "AJUSTES" : idioma == 2 ? "SETTINGS" : nullptr;
        c.set_font(Font::font0);
        c.set_align(Align::center);

        // On a taller canvas the title and the clock come down with the plus and minus.
        const float extra = w.canvas_height() - kMinCanvasHeight;
        const float title_y = kTitleY + 0.15f * extra, value_y = kValueY + 0.3f * extra;

        double tiempo = read_round_time(storage);
        c.set_color(palette::light);
        c.text(kValueX - 1, value_y - 1, format_decimal(tiempo));
        if (title) c.text(kTitleX - 1, title_y - 1, title);

        tiempo = read_round_time(storage);
        shown_ = tiempo;
        c.image("sreloj", kClockX, value_y + kValueTop - kClock / 2, kClock, kClock);
        c.set_color(palette::ink);
        c.text(kValueX, value_y, format_decimal(tiempo));
        if (title) c.text(kTitleX, title_y, title);
        if (idioma == 1 || idioma == 2) {
            if (Object* back = w.first("obotonvolver"))
                c.text(back->box.cx(), back->box.cy() - 0.6f * kFont0Size,
                       idioma == 1 ? "VOLVER" : "GO BACK");
        }
    }

    std::optional<double> shown() const { return shown_; }

  private:
    std::optional<double> shown_;  // the round time the last frame showed
    // The value's capitals stand level with the clock's middle.
    static constexpr float kTitleX = 180, kTitleY = 56, kValueX = 236, kValueY = 146;
    static constexpr float kClockX = 70, kClock = 100, kValueTop = 0.6f * kFont0Size;
};

}  // namespace

std::optional<double> shown_round_time(World& w) {
    auto* c = static_cast<ExtraSettings*>(w.first("extrasettings"));
    return c ? c->shown() : std::nullopt;
}

void register_settings(Registry& reg) {
    reg.add_kind("extrasettings", [] { return std::make_unique<ExtraSettings>(); });
    reg.add_kind("osuma", [] { return std::make_unique<StepControl>("osuma", "ssuma", kStep); });
    reg.add_kind("oresta",
                 [] { return std::make_unique<StepControl>("oresta", "sresta", -kStep); });
}

}  // namespace ronda::settings
