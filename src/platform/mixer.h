// The desktop's mix of the app's sounds, kept free of any audio library so that it can be
// tested sample by sample. Overlapping sounds (a stop press's buzzer under the hide's) must not
// sum past full scale, and a limiter that follows the waveform would pump or distort; so the
// mix goes through one gain set from what is playing, not from what it sounds like: every
// sound starts a few milliseconds after it is asked for, and meanwhile the gain comes down to
// what keeps the sum of the playing sounds' peaks under the ceiling. It stays there until
// they have all ended, and comes back up in the silence after. A lone sound passes as it is.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/services.h"

namespace ronda {

class Mixer {
  public:
    static constexpr float kCeiling = 0.98f;  // the loudest a sum may get
    static constexpr double kAttackSeconds = 0.008, kReleaseSeconds = 0.05;
    static constexpr size_t kMaxVoices = 8;  // more only piles up noise

    explicit Mixer(int rate);
    void set_sound(Sound s, std::vector<float> samples);
    void play(Sound s);
    // Adds nothing to, but overwrites, frames * channels interleaved samples.
    void mix(float* out, int frames, int channels);
    float gain() const { return gain_; }
    int attack_samples() const { return attack_; }

  private:
    struct Voice {
        const std::vector<float>* samples;
        float peak;
        std::ptrdiff_t pos;  // below 0 while it waits for the gain
    };
    struct Buffer {
        std::vector<float> samples;
        float peak = 0;
    };
    std::array<Buffer, 3> sounds_;
    std::vector<Voice> voices_;
    int attack_, release_;
    float gain_ = 1, target_ = 1;
};

}  // namespace ronda
