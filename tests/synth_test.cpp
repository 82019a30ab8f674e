// The synthesised sounds: what a player hears must hold at any output rate the audio device
// hands us, stay in range, start and stop without a pop, and be told apart by ear.
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/trace.h"

namespace ronda {
namespace {

double peak(std::span<const float> s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

double rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// Sign changes per second: a rough stand-in for pitch.
double crossings_per_second(std::span<const float> s, int rate) {
    int n = 0;
    for (size_t k = 1; k < s.size(); ++k)
        if ((s[k - 1] < 0) != (s[k] < 0)) ++n;
    return n * static_cast<double>(rate) / static_cast<double>(s.size());
}

// The pitch a listener hears: the repetition rate, from the first strong peak of the
// autocorrelation. Unlike counting zero crossings it hears a low buzz whose fundamental is
// left out (only its harmonics sound) as low.
double pitch_hz(std::span<const float> s, int rate) {
    const size_t lo = static_cast<size_t>(rate / 4000), hi = static_cast<size_t>(rate / 50);
    auto acf = [&](size_t lag) {
        double sum = 0;
        for (size_t k = 0; k + lag < s.size(); ++k) sum += static_cast<double>(s[k]) * s[k + lag];
        return sum;
    };
    std::vector<double> r(hi + 2);
    double best = 0;
    for (size_t lag = lo; lag <= hi + 1; ++lag) best = std::max(best, r[lag] = acf(lag));
    for (size_t lag = lo + 1; lag <= hi; ++lag)
        if (r[lag] >= 0.8 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return static_cast<double>(rate) / static_cast<double>(lag);
    return 0;
}

std::span<const float> part(const std::vector<float>& s, double from, double to) {
    auto a = static_cast<size_t>(from * static_cast<double>(s.size()));
    auto b = static_cast<size_t>(to * static_cast<double>(s.size()));
    return std::span<const float>(s).subspan(a, b - a);
}

struct Case {
    Sound sound;
    double min_s, max_s;  // how long it may last
};

class EverySound : public ::testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(EverySound, LastsItsLengthAtAnyRate) {
    auto [c, rate] = GetParam();
    auto s = synthesize(c.sound, rate);
    double seconds = static_cast<double>(s.size()) / rate;
    EXPECT_GE(seconds, c.min_s);
    EXPECT_LE(seconds, c.max_s);
    // The same length, to the millisecond, whatever the device's rate.
    double at_48k = static_cast<double>(synthesize(c.sound, 48000).size()) / 48000;
    EXPECT_NEAR(seconds, at_48k, 0.001);
}

TEST_P(EverySound, StaysInRangeAndIsAudible) {
    auto [c, rate] = GetParam();
    auto s = synthesize(c.sound, rate);
    for (float v : s) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(peak(s), 1.0);
    EXPECT_GE(peak(s), 0.1) << "too quiet to hear over a party";
}

TEST_P(EverySound, FadesInAndOutWithoutAPop) {
    auto [c, rate] = GetParam();
    auto s = synthesize(c.sound, rate);
    ASSERT_GT(s.size(), 100u);
    double p = peak(s);
    EXPECT_LE(std::fabs(s.front()), 0.01 * p);
    EXPECT_LE(std::fabs(s.back()), 0.01 * p);
    // The first and last half millisecond only ramp: no jump anywhere near full strength.
    auto edge = static_cast<size_t>(rate / 2000);
    EXPECT_LE(peak(std::span<const float>(s).first(edge)), 0.5 * p);
    EXPECT_LE(peak(std::span<const float>(s).last(edge)), 0.5 * p);
}

INSTANTIATE_TEST_SUITE_P(Sounds, EverySound,
                         ::testing::Combine(::testing::Values(Case{Sound::clic, 0.01, 0.08},
                                                              Case{Sound::muestrapalabra, 0.3, 0.5},
                                                              Case{Sound::fallo, 1.0, 1.3}),
                                            ::testing::Values(22050, 44100, 48000)));

TEST(Synth, TheBuzzerIsLouderAndLongerThanTheClick) {
    auto click = synthesize(Sound::clic, 48000);
    auto buzz = synthesize(Sound::fallo, 48000);
    EXPECT_GT(buzz.size(), 8 * click.size());
    EXPECT_GT(rms(buzz), 2 * rms(click));
    EXPECT_GT(peak(buzz), peak(click));
}

TEST(Synth, TheBuzzerHoldsItsStrengthToTheEnd) {
    // A buzzer that faded like a bell would be missed in a noisy room.
    auto buzz = synthesize(Sound::fallo, 48000);
    double early = rms(part(buzz, 0.1, 0.3)), late = rms(part(buzz, 0.6, 0.85));
    EXPECT_GT(late, 0.7 * early);
}

TEST(Synth, TheRevealRisesInPitch) {
    auto s = synthesize(Sound::muestrapalabra, 48000);
    double start = crossings_per_second(part(s, 0.0, 0.15), 48000);
    double end = crossings_per_second(part(s, 0.55, 0.75), 48000);
    EXPECT_GT(end, 1.4 * start);
}

TEST(Synth, TheBuzzerIsLowerThanTheReveal) {
    auto buzz = synthesize(Sound::fallo, 48000);
    auto reveal = synthesize(Sound::muestrapalabra, 48000);
    double buzz_hz = pitch_hz(part(buzz, 0.3, 0.5), 48000);
    double reveal_hz = pitch_hz(part(reveal, 0.0, 0.15), 48000);
    EXPECT_GT(buzz_hz, 60);
    EXPECT_LT(buzz_hz, 0.5 * reveal_hz);
}

TEST(Synth, NoSamplesWithoutARate) {
    EXPECT_TRUE(synthesize(Sound::fallo, 0).empty());
}

// Made a slice at a time, as the page makes them between frames, a sound is the same to the
// last bit as made whole, whatever the slices.
TEST(SoundMaker, SlicesGiveTheWholeSoundExactly) {
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo}) {
        for (int rate : {22050, 48000}) {
            const std::vector<float> whole = synthesize(s, rate);
            for (int slice : {1, 7, 4096, 1 << 30}) {
                SoundMaker m(s, rate);
                int steps = 0;
                while (!m.step(slice)) ++steps;
                EXPECT_EQ(m.take(), whole) << sound_name(s) << " at " << rate << " in " << slice;
                if (slice == 4096) {
                    EXPECT_EQ(steps, static_cast<int>((whole.size() - 1) / 4096))
                        << "a slice makes at most its share";
                }
            }
        }
    }
}

// The partials are stepped by rotation and the decays by multiplication, not evaluated at
// each sample: over the whole sound they stay on the sines and exponentials they stand for.
TEST(SoundMaker, SteppedPartialsStayOnTheirSines) {
    const int rate = 48000;
    constexpr double kTwoPi = 2 * 3.14159265358979323846;
    auto fade = [](double t, double length, double in, double out) {
        double g = 1;
        if (t < in) g = std::min(g, t / in);
        if (t > length - out) g = std::min(g, std::max(0.0, (length - t) / out));
        return g;
    };
    struct Case {
        Sound sound;
        double length, in, out;
        double (*at)(double);
    };
    const Case cases[] = {
        {Sound::clic, 0.045, 0.001, 0.008,
         [](double t) {
             return 0.48 * std::exp(-t / 0.006) * std::sin(kTwoPi * 2200 * t) +
                    0.29 * std::exp(-t / 0.010) * std::sin(kTwoPi * 900 * t);
         }},
        {Sound::muestrapalabra, 0.42, 0.002, 0.04,
         [](double t) {
             const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
             double s = 0;
             for (int k = 0; k < 4; ++k) {
                 double u = t - k * 0.075, f = notes[k];
                 if (u < 0) continue;
                 s += std::min(1.0, u / 0.004) * std::exp(-u / 0.09) *
                      (std::sin(kTwoPi * f * u) + 0.3 * std::sin(kTwoPi * 2 * f * u) +
                       0.12 * std::sin(kTwoPi * 3 * f * u));
             }
             return 0.45 * s;
         }},
    };
    for (const Case& c : cases) {
        const std::vector<float> made = synthesize(c.sound, rate);
        const auto n = static_cast<int>(made.size());
        ASSERT_EQ(n, static_cast<int>(std::lround(c.length * rate)));
        double worst = 0;
        for (int k = 0; k < n; ++k) {
            double t = c.length * k / (n - 1);
            worst = std::max(worst, std::fabs(made[static_cast<size_t>(k)] -
                                              c.at(t) * fade(t, c.length, c.in, c.out)));
        }
        EXPECT_LT(worst, 1e-6) << sound_name(c.sound) << ": a float's step, not more";
    }
}

}  // namespace
}  // namespace ronda
