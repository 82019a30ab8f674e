#include "platform/cue.h"

#include <algorithm>

namespace ronda {

void BuzzerCue::heard(const std::vector<Sound>& sounds, double now) {
    if (std::find(sounds.begin(), sounds.end(), Sound::fallo) == sounds.end()) return;
    if (start_ && now - *start_ < kMinGap) {
        ++skipped_;
        return;
    }
    start_ = now;
    ++shown_;
}

bool BuzzerCue::pending(double now) const {
    return start_ && now < *start_;
}

float BuzzerCue::opacity(double now) const {
    if (!start_) return 0;
    const double t = now - *start_;
    if (soft_) {
        // In over the first third, held, out over the last: no sudden change of light.
        if (t < 0 || t >= kSoftLength) return 0;
        const double in = 0.35 * kSoftLength, out = 0.65 * kSoftLength;
        const double k = t < in ? t / in : t < out ? 1 : (kSoftLength - t) / (kSoftLength - out);
        return static_cast<float>(k) * kSoftPeak;
    }
    // Up quickly, then down over the rest.
    if (t < 0 || t >= kFlashLength) return 0;
    const double rise = 0.12 * kFlashLength;
    const double k = t < rise ? t / rise : (kFlashLength - t) / (kFlashLength - rise);
    return static_cast<float>(k) * kFlashPeak;
}

}  // namespace ronda
