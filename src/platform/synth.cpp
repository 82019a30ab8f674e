// The three sounds, built from sine partials so they need no sample files and sound the same
// at any output rate. Each one is shaped by an envelope that starts and ends at exactly zero,
// so a voice that starts or stops mid-buffer never pops.
#include "platform/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/maths.h"

namespace ronda {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Just under full scale: loud, and still clear of clipping after rounding to 16 bits.
constexpr double kBuzzerPeak = 0.95;

// Linear ramps over the first `in` and last `out` seconds of a sound `length` seconds long.
double edge_fade(double t, double length, double in, double out) {
    double g = 1;
    if (t < in) g = std::min(g, t / in);
    if (t > length - out) g = std::min(g, std::max(0.0, (length - t) / out));
    return g;
}

}  // namespace

// A sound as its sample function over time, under the edge fades; made a slice at a time.
struct SoundMaker::Work {
    double length = 0, fade_in = 0, fade_out = 0;
    int n = 0, k = 0;
    std::function<double(double)> sample;  // called once a sample, in order
    bool level = false;                    // scaled at the end so its peak is kBuzzerPeak
    std::vector<float> out;
};

namespace {

SoundMaker::Work make(double length, int rate, double fade_in, double fade_out,
                      std::function<double(double)> sample) {
    SoundMaker::Work w;
    w.length = length;
    w.fade_in = fade_in;
    w.fade_out = fade_out;
    w.n = static_cast<int>(std::lround(length * rate));
    w.sample = std::move(sample);
    w.out.resize(static_cast<size_t>(w.n));
    return w;
}

// A sine of one frequency, stepped a sample at a time by rotating its phasor: a few
// multiplications a sample instead of a sine, so a sound costs a handful of sines in all (the
// page builds its sounds while it starts). Over the longest sound the rotation drifts from the
// exact sine by far less than a float's step.
class Partial {
  public:
    Partial(double phase, double step)
        : c_(maths::cos(phase)),
          s_(maths::sin(phase)),
          dc_(maths::cos(step)),
          ds_(maths::sin(step)) {}
    double next() {
        const double v = s_;
        const double c = c_ * dc_ - s_ * ds_;
        s_ = s_ * dc_ + c_ * ds_;
        c_ = c;
        return v;
    }

  private:
    double c_, s_, dc_, ds_;
};

// exp(-t / tau) from t0 on, one sample at a time: a multiplication a sample.
class Decay {
  public:
    Decay(double t0, double tau, double dt)
        : v_(maths::exp(-t0 / tau)), k_(maths::exp(-dt / tau)) {}
    double next() {
        const double v = v_;
        v_ *= k_;
        return v;
    }

  private:
    double v_, k_;
};

// The time between samples in render().
double sample_step(double length, int rate) {
    const long n = std::lround(length * rate);
    return n > 1 ? length / static_cast<double>(n - 1) : 0;
}

// A short tick: two quickly damped partials in the band a phone speaker plays best, loud
// enough to be heard over talk and still well below the buzzer.
SoundMaker::Work clic(int rate) {
    constexpr double kLength = 0.045;
    const double dt = sample_step(kLength, rate);
    return make(kLength, rate, 0.001, 0.008,
                [high = Partial(0, kTwoPi * 2200 * dt), low = Partial(0, kTwoPi * 900 * dt),
                 fast = Decay(0, 0.006, dt), slow = Decay(0, 0.010, dt)](double) mutable {
                    return 0.48 * fast.next() * high.next() + 0.29 * slow.next() * low.next();
                });
}

// A rising major arpeggio of bell-like notes (C6 E6 G6 C7), each ringing into the next: all of
// it between 1 and 6.3 kHz, where a phone speaker is clear.
SoundMaker::Work reveal(int rate) {
    static constexpr double kNotes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    constexpr double kStep = 0.075, kRing = 0.09, kLength = 0.42;
    const double dt = sample_step(kLength, rate);
    // A note's partials and its decay, from its first sample on.
    struct Voice {
        Partial p1, p2, p3;
        Decay ring;
    };
    return make(
        kLength, rate, 0.002, 0.04,
        [dt, voices = std::array<std::optional<Voice>, 4>{}](double t) mutable {
            double s = 0;
            for (int k = 0; k < 4; ++k) {
                double u = t - k * kStep;
                if (u < 0) continue;
                double f = kNotes[k];
                if (!voices[k])
                    voices[k].emplace(Voice{Partial(kTwoPi * f * u, kTwoPi * f * dt),
                                            Partial(kTwoPi * 2 * f * u, kTwoPi * 2 * f * dt),
                                            Partial(kTwoPi * 3 * f * u, kTwoPi * 3 * f * dt),
                                            Decay(u, kRing, dt)});
                Voice& v = *voices[k];
                double attack = std::min(1.0, u / 0.004);  // each onset ramps in, no pop
                s +=
                    attack * v.ring.next() * (v.p1.next() + 0.3 * v.p2.next() + 0.12 * v.p3.next());
            }
            return 0.45 * s;
        });
}

// One period of a buzz at frequency f: the harmonics of a sawtooth that fall between `bottom`
// and `top` Hz, sampled finely enough that linear interpolation between table points is
// inaudible. Tables keep the buzzer cheap to build.
class BuzzTable {
  public:
    BuzzTable(double f, double bottom, double top) : f_(f), table_(kSize + 1) {
        for (int h = 1; h * f < top; ++h) {
            if (h * f < bottom) continue;
            const double w = maths::pow(h, kTilt);
            Partial p(0, kTwoPi * h / kSize);
            for (double& v : table_) v += p.next() / w;
        }
    }
    double at(double t) const {
        double phase = f_ * t;
        double pos = (phase - std::floor(phase)) * kSize;
        auto i = static_cast<size_t>(pos);
        double frac = pos - static_cast<double>(i);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

  private:
    static constexpr int kSize = 4096;
    // Flatter than a sawtooth's 1/h: the upper harmonics are where a phone speaker and the
    // ear are loudest, so they carry the buzz across a noisy room.
    static constexpr double kTilt = 0.6;
    double f_;
    std::vector<double> table_;
};

// A game-show buzzer: two detuned low buzzes beating against each other, held at full
// strength for the whole sound. Their fundamentals and lowest harmonics are left out: a
// phone speaker cannot play them, and the ear still hears the low pitch from the harmonics
// above (the missing fundamental), so all of the energy goes where it is heard.
SoundMaker::Work buzzer(int rate) {
    const double top = std::min(3800.0, rate / 2.0 * 0.9);  // below the output's Nyquist
    const double bottom = 450;
    constexpr double kLength = 1.1;
    // Saturation flattens the peaks of the summed harmonics, so the buzz is dense and loud for
    // its peak level; what it adds outside the band is small (the sound tests measure it).
    constexpr double kDrive = 1.2;
    SoundMaker::Work w =
        make(kLength, rate, 0.006, 0.08,
             [low = BuzzTable(147, bottom, top), high = BuzzTable(155.5, bottom, top)](double t) {
                 return maths::tanh(kDrive * (low.at(t) + high.at(t)));
             });
    // Scaled so the loudest sample sits just under full scale, whatever the rate.
    w.level = true;
    return w;
}

}  // namespace

SoundMaker::SoundMaker(Sound s, int sample_rate) : work_(std::make_unique<Work>()) {
    if (sample_rate <= 0) return;
    switch (s) {
        case Sound::clic:
            *work_ = clic(sample_rate);
            break;
        case Sound::muestrapalabra:
            *work_ = reveal(sample_rate);
            break;
        case Sound::fallo:
            *work_ = buzzer(sample_rate);
            break;
    }
}

SoundMaker::~SoundMaker() = default;
SoundMaker::SoundMaker(SoundMaker&&) noexcept = default;
SoundMaker& SoundMaker::operator=(SoundMaker&&) noexcept = default;

bool SoundMaker::step(int samples) {
    Work& w = *work_;
    const int end =
        static_cast<int>(std::min<long long>(w.n, static_cast<long long>(w.k) + samples));
    for (; w.k < end; ++w.k) {
        // The last sample sits exactly at the end, so the fade reaches zero there.
        double t = w.n > 1 ? w.length * w.k / (w.n - 1) : 0;
        w.out[static_cast<size_t>(w.k)] =
            static_cast<float>(w.sample(t) * edge_fade(t, w.length, w.fade_in, w.fade_out));
    }
    if (w.k < w.n) return false;
    if (w.level) {
        float most = 0;
        for (float v : w.out) most = std::max(most, std::fabs(v));
        if (most > 0)
            for (float& v : w.out) v = static_cast<float>(v * (kBuzzerPeak / most));
        w.level = false;
    }
    return true;
}

std::vector<float> SoundMaker::take() {
    return std::move(work_->out);
}

std::vector<float> synthesize(Sound s, int sample_rate) {
    SoundMaker m(s, sample_rate);
    m.step(std::numeric_limits<int>::max());
    return m.take();
}

std::string wav_file(const std::vector<float>& samples, int sample_rate) {
    std::string out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xff);
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(sample_rate), 4);
    put(static_cast<std::uint32_t>(sample_rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(data, 4);
    for (float v : samples) {
        double s = std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0;
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s))), 2);
    }
    return out;
}

}  // namespace ronda
