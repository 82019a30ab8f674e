// The cue for the eye at each buzzer, for a front end to lay over its picture after the draw
// list (never an item in it): a brief coral flash, or, where the player asks for less motion, a
// slow and soft change of colour. At most one a second, so a stop press and the hide that
// follows within the second are one cue. Time is given in seconds on any steady clock.
#pragma once

#include <optional>
#include <vector>

#include "platform/canvas.h"
#include "platform/services.h"

namespace ronda {

class BuzzerCue {
  public:
    static constexpr double kMinGap = 1.0;
    static constexpr double kFlashLength = 0.5, kSoftLength = 1.6;
    static constexpr float kFlashPeak = 0.55f, kSoftPeak = 0.22f;
    static constexpr Color kColor = palette::warning;

    explicit BuzzerCue(bool reduced_motion) : soft_(reduced_motion) {}

    // The sounds of a frame just run; a buzzer among them starts the cue.
    void heard(const std::vector<Sound>& sounds, double now);
    // How opaque the layer is at `now`, 0 when no cue shows.
    float opacity(double now) const;
    bool showing(double now) const { return opacity(now) > 0 || pending(now); }
    int shown() const { return shown_; }
    int skipped() const { return skipped_; }

  private:
    bool pending(double now) const;
    bool soft_;
    std::optional<double> start_;
    int shown_ = 0, skipped_ = 0;
};

}  // namespace ronda
