#include "settings/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "flow/globals.h"
#include "platform/format.h"
#include "settings/simpleini.h"

namespace ronda::settings {
namespace {

constexpr const char* kSection = "Datos";
constexpr const char* kKey = "tiempo";
constexpr double kStep = 15, kMin = 15, kMax = 300;

// Plain decimal only: "75", "-5", "12.5", "1e2". Hex, inf, nan and trailing junk are not
// numbers a person means here, so they read as the default.
bool parse_decimal(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    if (s.empty() || s.size() > 400) return false;  // what format_decimal can write
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    std::string copy(s);
    char* end = nullptr;
    double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

}  // namespace

double parse_round_time(std::string_view text) {
    CSimpleIniA ini;
    ini.SetMultiKey(false);
    if (ini.LoadData(text.data(), text.size()) < 0) return kDefaultRoundTime;
    const char* v = ini.GetValue(kSection, kKey, nullptr);
    double d = 0;
    if (!v || !parse_decimal(v, d)) return kDefaultRoundTime;
    return d;
}

double read_round_time(Storage& storage) {
    auto text = storage.load(kFile);
    return text ? parse_round_time(*text) : kDefaultRoundTime;
}

bool write_round_time(Storage& storage, double seconds) {
    CSimpleIniA ini;
    if (auto text = storage.load(kFile)) {
        if (ini.LoadData(text->data(), text->size()) < 0) return false;  // keep what is there
    }
    if (ini.SetValue(kSection, kKey, format_decimal(seconds).c_str()) < 0) return false;
    std::string out;
    if (ini.Save(out) < 0) return false;
    return storage.store(kFile, out);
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
        auto& storage = w.services().storage;
        double v = read_round_time(storage);  // the bound is tested against what is stored
        if (delta_ > 0 ? v < kMax : v > kMin) write_round_time(storage, v + delta_);
        // A failed write is not reported: the screen shows what the next read finds.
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

  private:
    // The value's capitals stand level with the clock's middle.
    static constexpr float kTitleX = 180, kTitleY = 56, kValueX = 236, kValueY = 146;
    static constexpr float kClockX = 70, kClock = 100, kValueTop = 0.6f * kFont0Size;
};

}  // namespace

void register_settings(Registry& reg) {
    reg.add_kind("extrasettings", [] { return std::make_unique<ExtraSettings>(); });
    reg.add_kind("osuma", [] { return std::make_unique<StepControl>("osuma", "ssuma", kStep); });
    reg.add_kind("oresta",
                 [] { return std::make_unique<StepControl>("oresta", "sresta", -kStep); });
}

}  // namespace ronda::settings
