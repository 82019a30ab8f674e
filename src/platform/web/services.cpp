/*
 * Implements the platform services by handing bytes and numbers to the page's functions. Most are
 * single calls; storage and sound do more. Sounds are made in slices kept between calls, and a
 * play request only joins a queue stamped with the current frame. frame_done() advances that count
 * after each frame, and flush() plays the queue and starts a new batch, so nothing is heard until
 * it runs.
 */
#include "platform/web/services.h"

#include <algorithm>
#include <iterator>

#include "platform/synth.h"
#include "platform/web/js.h"

namespace ronda::web {

Storage::Read LocalStorage::read(std::string_view name) {
    Read r;
    int size = ronda_js_storage_size(name.data(), name.size());
    // Nothing stored is no error: the result goes back with its initial status.
    if (size == -1) return r;
    if (size < 0) {
        r.status = Read::Status::failed;
        r.error = size == -2 ? "this browser does not let the page use its storage"
                             : "what the browser holds for it is damaged";
        return r;
    }
    r.status = Read::Status::found;
    // The buffer must have its full size before the page copies into it. A stored item of size 0
    // is still found, with empty bytes.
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

// Finishes whatever prepare_one() has left, in one go; once all the sounds are made it returns at
// once.
void WebAudio::prepare() {
    while (prepare_one()) {
    }
}

// True asks for another call. prepared_ is the index of the sound in hand and making_ its
// unfinished samples, so work resumes where the last slice stopped.
bool WebAudio::prepare_one() {
    static constexpr Sound kSounds[] = {Sound::clic, Sound::muestrapalabra, Sound::fallo};
    // A few milliseconds of a phone's time; the buzzer takes seven.
    static constexpr int kSliceSamples = 8192;
    if (prepared_ >= static_cast<int>(std::size(kSounds))) return false;
    const Sound s = kSounds[prepared_];
    // Web Audio resamples a buffer to the device's rate, so one common rate serves all.
    if (!making_) making_.emplace(s, kSoundRate);
    if (!making_->step(kSliceSamples)) return true;
    std::vector<float> samples = making_->take();
    // Emptied so that the next call starts a maker for the following sound.
    making_.reset();
    ++prepared_;
    std::string_view name = sound_name(s);
    ronda_js_sound(static_cast<int>(s), name.data(), name.size(), samples.data(), samples.size(),
                   kSoundRate);
    return prepared_ < static_cast<int>(std::size(kSounds));
}

void WebAudio::play(Sound s) {
    due_.push_back({s, frames_});
}

void WebAudio::frame_done() {
    ++frames_;
}

void WebAudio::flush() {
    // A sound may be due before the sliced preparation is over; the rest is then made here, before
    // playing. A batch without sounds skips this.
    if (!due_.empty()) prepare();
    // Sounds from before this frame count as old. With 10 frames run and a kSpreadFrames of 4 it
    // is 6, so frames 0 to 5 are old; a batch no longer than kSpreadFrames has none.
    const int first_spread = std::max(0, frames_ - kSpreadFrames);
    std::vector<Sound> felt;
    int delay = -1, delay_frame = -1;  // the frame of the last sound played, and its delay
    for (size_t k = 0; k < due_.size(); ++k) {
        const Due& d = due_[k];
        const bool old = d.frame < first_spread;
        // After a long catch-up, an old sound is dropped if the same one stands earlier in the
        // queue, so three old clicks play once. Recent repeats are kept.
        if (old && std::any_of(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(k),
                               [&](const Due& e) { return e.sound == d.sound; }))
            continue;
        if (old) {
            delay = 0;
        } else if (d.frame != delay_frame) {
            ++delay;
            delay_frame = d.frame;
        }
        ronda_js_play(static_cast<int>(d.sound), delay);
        // However often a sound plays in a batch, its vibration and flash are requested once.
        if (std::find(felt.begin(), felt.end(), d.sound) != felt.end()) continue;
        felt.push_back(d.sound);
        // A phone that vibrates lets the hand feel what the ear may miss; the flash shows it.
        std::string_view name = sound_name(d.sound);
        ronda_js_haptics(name.data(), name.size());
        ronda_js_flash(name.data(), name.size());
    }
    due_.clear();
    // Queued frame numbers count from the start of the batch, so the count and the queue are reset
    // together.
    frames_ = 0;
}

void NewTabLinks::open(const std::string& url) {
    ronda_js_open(url.data(), url.size());
}

// The second argument is ignored: the banner has a fixed size here.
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
