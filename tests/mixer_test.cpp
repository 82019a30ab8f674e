// The desktop's mix: overlapping sounds stay under full scale with no clipped sample, under one
// steady gain (no pumping, no distortion), and a lone sound passes as it is.
#include "platform/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/synth.h"
#include "sound_measure.h"

namespace ronda::testing {
namespace {

constexpr int kRate = 48000;
constexpr int kCallback = 512;  // samples per audio callback, as the desktop asks for

struct Start {
    Sound sound;
    double at;  // seconds
};

// Runs the mixer as the audio callback does, each sound asked for before the first callback
// that reaches its time; the plain sum of the same sounds at the same times beside it.
struct Render {
    std::vector<float> out, raw;
    std::vector<float> gain;  // at the end of each callback
    int delay = 0;
};

Render render(const std::vector<Start>& starts, double seconds, int channels = 1) {
    Mixer m(kRate);
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo})
        m.set_sound(s, synthesize(s, kRate));
    const auto total = static_cast<size_t>(seconds * kRate);
    Render r;
    r.delay = m.attack_samples();
    r.out.assign(total, 0);
    r.raw.assign(total, 0);
    std::vector<float> buf(static_cast<size_t>(kCallback * channels));
    std::vector<bool> started(starts.size(), false);
    for (size_t at = 0; at < total; at += kCallback) {
        for (size_t k = 0; k < starts.size(); ++k) {
            const auto when = static_cast<size_t>(starts[k].at * kRate);
            if (started[k] || when >= at + kCallback) continue;
            started[k] = true;
            m.play(starts[k].sound);
            // The mixer starts it at this callback, after its attack.
            const auto s = synthesize(starts[k].sound, kRate);
            for (size_t j = 0; j < s.size() && at + r.delay + j < total; ++j)
                r.raw[at + r.delay + j] += s[j];
        }
        m.mix(buf.data(), kCallback, channels);
        for (int k = 0; k < kCallback && at + k < total; ++k) {
            r.out[at + k] = buf[static_cast<size_t>(k * channels)];
            for (int c = 1; c < channels; ++c)
                EXPECT_EQ(buf[static_cast<size_t>(k * channels + c)], r.out[at + k]);
        }
        r.gain.push_back(m.gain());
    }
    return r;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(Mixer, OverlapsStayUnderFullScaleWithNoClippedSample) {
    struct Case {
        const char* what;
        std::vector<Start> starts;
        int channels;
    } cases[] = {
        {"two buzzers 0.3 s apart (a stop press, then the hide)",
         {{Sound::fallo, 0}, {Sound::fallo, 0.3}},
         1},
        {"two buzzers one frame apart", {{Sound::fallo, 0}, {Sound::fallo, 1.0 / 30}}, 1},
        {"two buzzers in the same callback", {{Sound::fallo, 0}, {Sound::fallo, 0}}, 2},
        {"a click over a buzzer", {{Sound::fallo, 0}, {Sound::clic, 0.5}}, 1},
        {"a buzzer, a click and the reveal",
         {{Sound::fallo, 0}, {Sound::clic, 0.2}, {Sound::muestrapalabra, 0.25}},
         2},
    };
    for (auto& c : cases) {
        Render r = render(c.starts, 2, c.channels);
        EXPECT_LT(peak(r.out), 1.0f) << c.what;
        EXPECT_LT(measure::peak_dbfs(r.out), 0) << c.what;
        EXPECT_EQ(measure::clipped(r.out), 0) << c.what;
        EXPECT_GT(peak(r.out), 0.9f) << c.what << ": still loud";
    }
    // Summed plainly, the first case does pass full scale: the fault is a real one.
    Render plain = render(cases[0].starts, 2);
    EXPECT_GT(peak(plain.raw), 1.2f);
    EXPECT_GT(measure::clipped(plain.raw), 100);
}

TEST(Mixer, ALoneSoundPassesAsItIs) {
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo}) {
        Render r = render({{s, 0}}, 1.5);
        EXPECT_EQ(r.out, r.raw) << sound_name(s);
    }
}

TEST(Mixer, OneSteadyGainThroughTheOverlapThenBackInTheSilence) {
    // Buzzers at 0 and 0.3 s: once the second sounds, the output is the sum under one gain
    // until the last of them ends; the gain never rises while anything sounds.
    Render r = render({{Sound::fallo, 0}, {Sound::fallo, 0.3}}, 2);
    const auto second = static_cast<size_t>(0.3 * kRate) / kCallback * kCallback + r.delay;
    const size_t end = second + synthesize(Sound::fallo, kRate).size();
    float lo = 1e9f, hi = -1e9f;
    for (size_t k = second; k < end; ++k) {
        if (std::fabs(r.raw[k]) < 0.05f) continue;
        const float ratio = r.out[k] / r.raw[k];
        lo = std::min(lo, ratio);
        hi = std::max(hi, ratio);
    }
    EXPECT_LT(hi - lo, 1e-4f) << "the gain through the overlap: " << lo << " to " << hi;
    EXPECT_LT(hi, 0.6f) << "down for two buzzers";
    for (size_t k = 1; (k + 1) * kCallback <= end; ++k)
        ASSERT_LE(r.gain[k], r.gain[k - 1]) << "the gain rose under a sound, callback " << k;
    EXPECT_EQ(r.gain.back(), 1.0f) << "back up once all is quiet";
}

}  // namespace
}  // namespace ronda::testing
