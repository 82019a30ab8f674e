// The cue at each buzzer: shown at a buzzer only, at most once a second, a brief flash or, for
// less motion, a slow soft change, and gone when it is over.
#include "platform/cue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ronda::testing {
namespace {

TEST(BuzzerCue, AtMostOneASecond) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, Sound>> heard;
        int shown, skipped;
    } cases[] = {
        {"a stop press, the hide 25 frames later",
         {{0, Sound::fallo}, {25 / 30.0, Sound::fallo}},
         1,
         1},
        {"a press on a round that is over, a second after",
         {{0, Sound::fallo}, {1.0, Sound::fallo}},
         2,
         0},
        {"no buzzer, no cue", {{0, Sound::clic}, {0.5, Sound::muestrapalabra}}, 0, 0},
        {"three buzzers 0.6 s apart",
         {{0, Sound::fallo}, {0.6, Sound::fallo}, {1.2, Sound::fallo}},
         2,
         1},
    };
    for (auto& c : cases) {
        BuzzerCue cue(false);
        for (auto& [t, s] : c.heard) cue.heard({Sound::clic, s}, t);
        EXPECT_EQ(cue.shown(), c.shown) << c.what;
        EXPECT_EQ(cue.skipped(), c.skipped) << c.what;
    }
}

TEST(BuzzerCue, AFlashOrASoftChangeThatEnds) {
    for (bool reduced : {false, true}) {
        BuzzerCue cue(reduced);
        EXPECT_EQ(cue.opacity(0), 0.0f);
        cue.heard({Sound::fallo}, 10);
        const double length = reduced ? BuzzerCue::kSoftLength : BuzzerCue::kFlashLength;
        const float peak = reduced ? BuzzerCue::kSoftPeak : BuzzerCue::kFlashPeak;
        float most = 0, steepest = 0, last = 0;
        for (double t = 10; t < 10 + length; t += 1 / 60.0) {
            const float a = cue.opacity(t);
            EXPECT_TRUE(cue.showing(t) || a == 0);
            most = std::max(most, a);
            steepest = std::max(steepest, std::fabs(a - last));
            last = a;
        }
        EXPECT_NEAR(most, peak, 0.05f) << reduced;
        EXPECT_LT(cue.opacity(10 + length), 1e-6f);
        EXPECT_FALSE(cue.showing(10 + length + 0.01));
        // Under reduced motion no step of a 60 Hz screen changes the light by much.
        if (reduced)
            EXPECT_LT(steepest, 0.02f);
        else
            EXPECT_GT(most, 2 * BuzzerCue::kSoftPeak) << "a flash is plainly brighter";
    }
}

}  // namespace
}  // namespace ronda::testing
