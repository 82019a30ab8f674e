#include "settings/settings.h"

#include "settings/simpleini.h"

#include <cmath>
#include <cstdlib>

namespace ronda::settings {

double parse_round_time(std::string_view text) {
    CSimpleIniA ini;
    if (ini.LoadData(text.data(), text.size()) < 0) return kDefaultRoundTime;
    const char* v = ini.GetValue("Datos", "tiempo", nullptr);
    if (!v) return kDefaultRoundTime;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    if (end == v || !std::isfinite(d)) return kDefaultRoundTime;
    return d;
}

double read_round_time(Storage& storage) {
    auto text = storage.load(kFile);
    return text ? parse_round_time(*text) : kDefaultRoundTime;
}

bool write_round_time(Storage& storage, double seconds) {
    CSimpleIniA ini;
    if (auto text = storage.load(kFile)) ini.LoadData(text->data(), text->size());
    ini.SetDoubleValue("Datos", "tiempo", seconds);
    std::string out;
    if (ini.Save(out) < 0) return false;
    return storage.store(kFile, out);
}

void register_settings(Registry&) {}

}  // namespace ronda::settings
