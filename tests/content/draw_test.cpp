// The draws: picks stay in 1..N, the five are different, reseeded draws are independent, and
// the five-pick redraw works exactly as the screens expect.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/content.h"
#include "platform/random.h"

namespace ronda::content {
namespace {

// Hands out a scripted list of reals and records how it was used.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(std::vector<double> reals) : reals_(std::move(reals)) {}

    // Only counts the call. The script carries on from where it was, so a reseed neither replays
    // nor skips a scripted real.
    void reseed() override { ++reseeds; }
    double uniform(double bound) override {
        // Once set, this stays set, so a single check after the draw covers the order of its
        // calls.
        if (reseeds == 0) drawn_before_reseed = true;
        bounds.push_back(bound);
        if (used >= reals_.size()) {
            ADD_FAILURE() << "asked for more reals than the " << reals_.size() << " scripted";
            return 0;
        }
        return reals_[used++];
    }

    int reseeds = 0;
    size_t used = 0;
    bool drawn_before_reseed = false;
    std::vector<double> bounds;

  private:
    std::vector<double> reals_;
};

struct Scripted {
    const char* what;
    std::vector<double> reals;  // every one must be used, none more
    std::array<int, 5> picks;
};

TEST(Draw, FiveRedrawsExactlyWhileAPickRepeats) {
    const int n = 10;
    // A real r becomes the pick floor(r) + 1, and a pick equal to an earlier one is drawn again
    // for the same slot. In the second case 3.2 gives 4, 3.9 and 3.0 give 4 again and are dropped,
    // 5.5 gives 6, 3.1 and 5.0 repeat 4 and 6, then 7.7, 0.0 and 9.99 give 8, 1 and 10.
    const std::vector<Scripted> cases{
        {"no repeat: one real per pick", {9.9999999, 0.0, 4.5, 1.25, 7.0}, {10, 1, 5, 2, 8}},
        {"repeats of the first", {3.2, 3.9, 3.0, 5.5, 3.1, 5.0, 7.7, 0.0, 9.99}, {4, 6, 8, 1, 10}},
        {"repeats of later picks", {0.0, 1.0, 1.2, 2.0, 1.9, 2.9, 3.0, 9.5}, {1, 2, 3, 4, 10}},
    };
    for (const auto& c : cases) {
        ScriptedRandom rng(c.reals);
        EXPECT_EQ(draw_five(rng, n), c.picks) << c.what;
        // Catches a draw that stops short of the script; one that asks for too much already fails
        // inside uniform.
        EXPECT_EQ(rng.used, c.reals.size()) << c.what;
        // One reseed serves all five picks, redraws included.
        EXPECT_EQ(rng.reseeds, 1) << c.what;
        EXPECT_FALSE(rng.drawn_before_reseed) << c.what;
        for (double b : rng.bounds) EXPECT_EQ(b, n) << c.what;
    }
}

TEST(Draw, OneReseedsThenDrawsOnce) {
    ScriptedRandom rng({6.999});
    EXPECT_EQ(draw_one(rng, 7), 7);
    EXPECT_EQ(rng.reseeds, 1);
    EXPECT_FALSE(rng.drawn_before_reseed);
    EXPECT_EQ(rng.used, 1u);
    ASSERT_EQ(rng.bounds.size(), 1u);
    EXPECT_EQ(rng.bounds[0], 7);

    ScriptedRandom plain({0.0, 2.5});
    // Starting at 1 stands in for an earlier reseed, so an unchanged count below shows that pick
    // adds none of its own.
    plain.reseeds = 1;
    EXPECT_EQ(pick(plain, 3), 1);
    EXPECT_EQ(pick(plain, 3), 3);
    EXPECT_EQ(plain.reseeds, 1) << "a fresh pick does not reseed";
}

TEST(Draw, PicksStayWithinTheBankAndReachBothEnds) {
    // 5 is the smallest bank that can give five different picks, so there every draw must use each
    // index once.
    for (int n : {5, 7, 1954}) {
        std::set<int> seen_five, seen_one;
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SeededRandom rng(seed);
            for (int d = 0; d < 100; ++d) {
                auto p = draw_five(rng, n);
                for (int k = 0; k < 5; ++k) {
                    ASSERT_GE(p[k], 1) << "n " << n << " seed " << seed;
                    ASSERT_LE(p[k], n) << "n " << n << " seed " << seed;
                    for (int j = 0; j < k; ++j)
                        ASSERT_NE(p[j], p[k]) << "n " << n << " seed " << seed << " draw " << d;
                    seen_five.insert(p[k]);
                }
                int one = draw_one(rng, n);
                ASSERT_GE(one, 1) << "n " << n;
                ASSERT_LE(one, n) << "n " << n;
                seen_one.insert(one);
            }
        }
        // Both ends must turn up, which an off-by-one in the range would prevent. At n = 1954 the
        // 20,000 single draws should hit each index about ten times.
        EXPECT_TRUE(seen_five.count(1) && seen_five.count(n)) << "n " << n;
        EXPECT_TRUE(seen_one.count(1) && seen_one.count(n)) << "n " << n;
    }
}

TEST(Draw, OneComesUpEvenly) {
    const int n = 12, draws = 12000;
    std::vector<int> hits(n + 2, 0);
    SeededRandom rng(7);
    for (int d = 0; d < draws; ++d) {
        int p = draw_one(rng, n);
        // Must come before the count: it ends the test on a bad pick, which would otherwise index
        // hits out of range.
        ASSERT_TRUE(p >= 1 && p <= n) << p;
        ++hits[p];
    }
    // Every index comes up, none far from its share (a bias at an end would show here).
    for (int k = 1; k <= n; ++k) {
        // The even share is 12000 / 12 = 1000, so each count must lie strictly between 500 and
        // 1500.
        EXPECT_GT(hits[k], draws / n / 2) << "index " << k;
        EXPECT_LT(hits[k], draws / n * 3 / 2) << "index " << k;
    }
}

TEST(Draw, ReseededDrawsAreIndependent) {
    // Two draws in a row share their first pick about once in n pairs, neither never nor always.
    struct Case {
        int n;
        // The expected count is 200 / n: 100 for 2, about 29 for 7 and about 0.1 for 1954, where
        // only the upper bound can fail.
        int low, high;  // bounds on equal first picks over 200 pairs
    };
    for (Case c : {Case{2, 65, 135}, Case{7, 10, 55}, Case{1954, 0, 5}}) {
        int same_one = 0, same_five = 0;
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            SeededRandom rng(seed * 1000);
            int a = draw_one(rng, c.n);
            int b = draw_one(rng, c.n);
            same_one += a == b;
            // Five different picks cannot come from fewer than five indexes, so n = 2 checks
            // draw_one alone.
            if (c.n >= 5) {
                // The first pick has nothing earlier to repeat, so it is never redrawn and two of
                // them match with the plain chance of 1 in n.
                int x = draw_five(rng, c.n)[0];
                int y = draw_five(rng, c.n)[0];
                same_five += x == y;
            }
        }
        EXPECT_GE(same_one, c.low) << "n " << c.n;
        EXPECT_LE(same_one, c.high) << "n " << c.n;
        if (c.n >= 5) {
            EXPECT_GE(same_five, c.low) << "n " << c.n;
            EXPECT_LE(same_five, c.high) << "n " << c.n;
        }
    }
}

TEST(Draw, SameSeedSameDraws) {
    SeededRandom a(42), b(42);
    // Each draw_five reseeds, so this holds only if SeededRandom's reseeds also follow from the
    // starting seed.
    for (int d = 0; d < 20; ++d) EXPECT_EQ(draw_five(a, 1954), draw_five(b, 1954));
}

}  // namespace
}  // namespace ronda::content
