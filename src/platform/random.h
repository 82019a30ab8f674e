// Random sources. ClockRandom reseeds from the OS's entropy (unpredictable); SeededRandom
// derives its n-th reseed from a fixed seed, so seeded runs repeat exactly yet successive
// draws still differ.
#pragma once

#include <cstdint>
#include <random>

#include "platform/services.h"

namespace ronda {

class ClockRandom : public Random {
  public:
    void reseed() override;
    double uniform(double bound) override;

  protected:
    std::mt19937_64 rng_{0};
};

class SeededRandom : public ClockRandom {
  public:
    explicit SeededRandom(std::uint64_t seed) : seed_(seed) {}
    void reseed() override;

  private:
    std::uint64_t seed_;
    std::uint64_t reseeds_ = 0;
};

// A uniform real in [0, bound) from 53 random bits; never returns bound itself.
double uniform_below(std::mt19937_64& rng, double bound);

}  // namespace ronda
