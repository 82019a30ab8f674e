// Turns elapsed wall time into logic frames at exactly 30 per second on an integer
// accumulator, so a round lasts its seconds whatever the display's refresh rate.
#pragma once

#include <cstdint>

namespace ronda {

inline constexpr int kFramesPerSecond = 30;

class FrameClock {
  public:
    // Frames due after `elapsed_ns` more nanoseconds. A gap longer than `max_catch_up`
    // frames (a suspended laptop, a hidden tab) is clamped instead of replayed in a burst.
    int advance(std::int64_t elapsed_ns, int max_catch_up = kFramesPerSecond * 5) {
        if (elapsed_ns < 0) elapsed_ns = 0;
        constexpr std::int64_t kSecond = 1'000'000'000;
        constexpr std::int64_t kMaxNs = kSecond * 3600;
        if (elapsed_ns > kMaxNs) elapsed_ns = kMaxNs;  // keeps the product in range
        acc_ += elapsed_ns * kFramesPerSecond;
        int frames = 0;
        while (acc_ >= kSecond) {
            acc_ -= kSecond;
            if (frames < max_catch_up) ++frames;
        }
        return frames;
    }
    // Nanoseconds until the next frame is due.
    std::int64_t ns_to_next() const {
        constexpr std::int64_t kSecond = 1'000'000'000;
        return (kSecond - acc_ + kFramesPerSecond - 1) / kFramesPerSecond;
    }

  private:
    std::int64_t acc_ = 0;
};

}  // namespace ronda
