// The three sounds, built from sine partials so they need no sample files and sound the same
// at any output rate. Each one is shaped by an envelope that starts and ends at exactly zero,
// so a voice that starts or stops mid-buffer never pops.
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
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

// A short tick: two quickly damped partials in the band a phone speaker plays best, loud
// enough to be heard over talk and still well below the buzzer.
std::vector<float> clic(int rate) {
    return render(0.045, rate, 0.001, 0.008, [](double t) {
        return 0.48 * maths::exp(-t / 0.006) * maths::sin(kTwoPi * 2200 * t) +
               0.29 * maths::exp(-t / 0.010) * maths::sin(kTwoPi * 900 * t);
    });
}

// A rising major arpeggio of bell-like notes (C6 E6 G6 C7), each ringing into the next: all of
// it between 1 and 6.3 kHz, where a phone speaker is clear.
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
            s += attack * maths::exp(-u / kRing) *
                 (maths::sin(kTwoPi * f * u) + 0.3 * maths::sin(kTwoPi * 2 * f * u) +
                  0.12 * maths::sin(kTwoPi * 3 * f * u));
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
        // Each harmonic's weight once, not once a table point: the page builds this before
        // its first frame.
        std::vector<std::pair<int, double>> weights;
        for (int h = 1; h * f < top; ++h)
            if (h * f >= bottom) weights.emplace_back(h, maths::pow(h, kTilt));
        for (int i = 0; i <= kSize; ++i) {
            double s = 0;
            for (auto [h, w] : weights) s += maths::sin(kTwoPi * h * i / kSize) / w;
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
std::vector<float> buzzer(int rate) {
    const double top = std::min(3800.0, rate / 2.0 * 0.9);  // below the output's Nyquist
    const double bottom = 450;
    const BuzzTable low(147, bottom, top), high(155.5, bottom, top);
    constexpr double kLength = 1.1;
    // Saturation flattens the peaks of the summed harmonics, so the buzz is dense and loud for
    // its peak level; what it adds outside the band is small (the sound tests measure it).
    const double drive = 1.2;
    std::vector<float> out = render(kLength, rate, 0.006, 0.08, [&](double t) {
        return maths::tanh(drive * (low.at(t) + high.at(t)));
    });
    // Scaled so the loudest sample sits just under full scale, whatever the rate.
    float most = 0;
    for (float v : out) most = std::max(most, std::fabs(v));
    if (most > 0)
        for (float& v : out) v = static_cast<float>(v * (kBuzzerPeak / most));
    return out;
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
