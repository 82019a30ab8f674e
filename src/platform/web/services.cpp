#include "platform/web/services.h"

#include <algorithm>

#include "platform/synth.h"
#include "platform/web/js.h"

namespace ronda::web {

Storage::Read LocalStorage::read(std::string_view name) {
    Read r;
    int size = ronda_js_storage_size(name.data(), name.size());
    if (size == -1) return r;
    if (size < 0) {
        r.status = Read::Status::failed;
        r.error = size == -2 ? "this browser does not let the page use its storage"
                             : "what the browser holds for it is damaged";
        return r;
    }
    r.status = Read::Status::found;
    r.bytes.assign(static_cast<size_t>(size), '\0');
    ronda_js_storage_read(name.data(), name.size(), r.bytes.data(), r.bytes.size());
    return r;
}

bool LocalStorage::write(std::string_view name, std::string_view bytes, std::string& error) {
    if (ronda_js_storage_write(name.data(), name.size(), bytes.data(), bytes.size()) != 0)
        return true;
    error = "the browser refused to keep it (its storage is full or turned off)";
    return false;
}

void LocalStorage::say(std::string_view text) {
    ronda_js_storage_warn(text.data(), text.size());
}

void WebAudio::prepare() {
    // Web Audio resamples a buffer to the device's rate, so one common rate serves all.
    constexpr int kRate = kSoundRate;
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo}) {
        std::vector<float> samples = synthesize(s, kRate);
        std::string_view name = sound_name(s);
        ronda_js_sound(static_cast<int>(s), name.data(), name.size(), samples.data(),
                       samples.size(), kRate);
    }
}

void WebAudio::play(Sound s) {
    if (std::find(due_.begin(), due_.end(), s) == due_.end()) due_.push_back(s);
}

void WebAudio::flush() {
    for (Sound s : due_) {
        ronda_js_play(static_cast<int>(s));
        // A phone that vibrates lets the hand feel what the ear may miss.
        std::string_view name = sound_name(s);
        ronda_js_haptics(name.data(), name.size());
    }
    due_.clear();
}

void NewTabLinks::open(const std::string& url) {
    ronda_js_open(url.data(), url.size());
}

void HouseBanner::add_banner(const std::string& unit_id, int) {
    ronda_js_banner_add(unit_id.data(), unit_id.size(), kWidth, kHeight);
}

void HouseBanner::move_banner(double x, double y) {
    ronda_js_banner_move(x, y);
}

int ViewportDisplay::width_px() const {
    return ronda_js_viewport_width();
}

int ViewportDisplay::height_px() const {
    return ronda_js_viewport_height();
}

void ConsoleLog::line(std::string_view text) {
    ronda_js_log(text.data(), text.size());
}

}  // namespace ronda::web
