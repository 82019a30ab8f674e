/*
 * Turns 64-bit Mersenne Twister output into bounded reals; reseed() replaces the engine's state,
 * which until then comes from the fixed seed 0.
 */
#include "platform/random.h"

#include <chrono>
#include <cmath>

namespace ronda {

double uniform_below(std::mt19937_64& rng, double bound) {
    // Dropping 11 of the 64 bits leaves 53, which a double holds exactly, so unit peaks at 1 -
    // 2^-53 instead of rounding up to 1.
    double unit = static_cast<double>(rng() >> 11) * 0x1.0p-53;  // [0, 1)
    double r = unit * bound;
    if (r >= bound) r = std::nextafter(bound, 0.0);  // rounding must not reach the bound
    return r;
}

void ClockRandom::reseed() {
    std::random_device dev;
    std::uint64_t seed = (static_cast<std::uint64_t>(dev()) << 32) ^ dev();
    seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    rng_.seed(seed);
}

double ClockRandom::uniform(double bound) {
    return uniform_below(rng_, bound);
}

void SeededRandom::reseed() {
    // splitmix64 of (seed, n): well-spread seeds from consecutive counters.
    std::uint64_t z = seed_ + 0x9e3779b97f4a7c15ULL * ++reseeds_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    rng_.seed(z ^ (z >> 31));
}

}  // namespace ronda
