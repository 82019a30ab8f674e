#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace ronda {

Mixer::Mixer(int rate)
    : attack_(std::max(1, static_cast<int>(std::lround(kAttackSeconds * rate)))),
      release_(std::max(1, static_cast<int>(std::lround(kReleaseSeconds * rate)))) {
    voices_.reserve(kMaxVoices);
}

void Mixer::set_sound(Sound s, std::vector<float> samples) {
    Buffer& b = sounds_[static_cast<size_t>(s)];
    b.peak = 0;
    for (float v : samples) b.peak = std::max(b.peak, std::fabs(v));
    b.samples = std::move(samples);
}

void Mixer::play(Sound s) {
    const Buffer& b = sounds_[static_cast<size_t>(s)];
    if (b.samples.empty()) return;
    if (voices_.size() == kMaxVoices) voices_.erase(voices_.begin());  // the oldest gives way
    voices_.push_back({&b.samples, b.peak, -static_cast<std::ptrdiff_t>(attack_)});
    float sum = 0;
    for (const Voice& v : voices_) sum += v.peak;
    // Only ever lower while sounds play: the gain never rises under a sound.
    if (sum > kCeiling) target_ = std::min(target_, kCeiling / sum);
}

void Mixer::mix(float* out, int frames, int channels) {
    const float down = 1.0f / static_cast<float>(attack_), up = 1.0f / static_cast<float>(release_);
    for (int k = 0; k < frames; ++k) {
        float sum = 0;
        bool ended = false;  // a voice played its last sample: only then is the list swept
        for (Voice& v : voices_) {
            if (v.pos >= 0) sum += (*v.samples)[static_cast<size_t>(v.pos)];
            if (++v.pos >= static_cast<std::ptrdiff_t>(v.samples->size())) ended = true;
        }
        if (ended)
            std::erase_if(voices_, [](const Voice& v) {
                return v.pos >= static_cast<std::ptrdiff_t>(v.samples->size());
            });
        if (voices_.empty()) target_ = 1;  // all quiet: the gain may come back
        // Down within the attack, so it is there before the new sound's first sample.
        if (gain_ > target_)
            gain_ = std::max(target_, gain_ - down);
        else if (gain_ < target_)
            gain_ = std::min(target_, gain_ + up);
        const float s = sum * gain_;
        for (int c = 0; c < channels; ++c) out[static_cast<size_t>(k) * channels + c] = s;
    }
}

}  // namespace ronda
