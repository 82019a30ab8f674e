// The three sounds, built from sine partials so they need no sample files and sound the same
// at any output rate. Each one is shaped by an envelope that starts and ends at exactly zero,
// so a voice that starts or stops mid-buffer never pops.
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ronda {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Linear ramps over the first `in` and last `out` seconds of a sound `length` seconds long.
double edge_fade(double t, double length, double in, double out) {
    double g = 1;
    if (t < in) g = std::min(g, t / in);
    if (t > length - out) g = std::min(g, std::max(0.0, (length - t) / out));
    return g;
}

std::vector<float> render(double length, int rate, double fade_in, double fade_out, auto&& sample) {
    const int n = static_cast<int>(std::lround(length * rate));
    std::vector<float> out(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // The last sample sits exactly at the end, so the fade reaches zero there.
        double t = n > 1 ? length * k / (n - 1) : 0;
        out[static_cast<size_t>(k)] =
            static_cast<float>(sample(t) * edge_fade(t, length, fade_in, fade_out));
    }
    return out;
}

// A short, soft tick: two quickly damped partials, well below full scale.
std::vector<float> clic(int rate) {
    return render(0.045, rate, 0.001, 0.008, [](double t) {
        return 0.30 * std::exp(-t / 0.006) * std::sin(kTwoPi * 2200 * t) +
               0.18 * std::exp(-t / 0.010) * std::sin(kTwoPi * 900 * t);
    });
}

// A rising major arpeggio of bell-like notes (C6 E6 G6 C7), each ringing into the next.
std::vector<float> reveal(int rate) {
    constexpr double kNotes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    constexpr double kStep = 0.075, kRing = 0.09;
    return render(0.42, rate, 0.002, 0.04, [&](double t) {
        double s = 0;
        for (int k = 0; k < 4; ++k) {
            double u = t - k * kStep;
            if (u < 0) continue;
            double f = kNotes[k];
            double attack = std::min(1.0, u / 0.004);  // each onset ramps in, no pop
            s += attack * std::exp(-u / kRing) *
                 (std::sin(kTwoPi * f * u) + 0.3 * std::sin(kTwoPi * 2 * f * u) +
                  0.12 * std::sin(kTwoPi * 3 * f * u));
        }
        return 0.32 * s;
    });
}

// One period of a band-limited sawtooth at frequency f, sampled finely enough that linear
// interpolation between table points is inaudible. Tables keep the buzzer cheap to build.
class SawTable {
  public:
    SawTable(double f, double top) : f_(f), table_(kSize + 1) {
        for (int i = 0; i <= kSize; ++i) {
            double s = 0;
            for (int h = 1; h * f < top; ++h) s += std::sin(kTwoPi * h * i / kSize) / h;
            table_[static_cast<size_t>(i)] = s;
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
    double f_;
    std::vector<double> table_;
};

// A game-show buzzer: two detuned low sawtooths beating against each other, soft-clipped
// for grit and held at full strength for the whole sound.
std::vector<float> buzzer(int rate) {
    // Band-limit below the output's Nyquist frequency, and keep it gentle on the ear:
    // nothing above 6 kHz.
    const double top = std::min(6000.0, rate / 2.0 * 0.9);
    const SawTable low(118, top), high(123.5, top);
    const double drive = 1.8, norm = std::tanh(drive);
    return render(0.8, rate, 0.008, 0.06, [&](double t) {
        // One sawtooth peaks near 1.85; two, near 3.7: scale into range before clipping.
        double s = (low.at(t) + high.at(t)) / 3.0;
        return 0.82 * std::tanh(drive * s) / norm;
    });
}

}  // namespace

std::vector<float> synthesize(Sound s, int sample_rate) {
    if (sample_rate <= 0) return {};
    switch (s) {
        case Sound::clic:
            return clic(sample_rate);
        case Sound::muestrapalabra:
            return reveal(sample_rate);
        case Sound::fallo:
            return buzzer(sample_rate);
    }
    return {};
}

}  // namespace ronda
