// The app's three sounds, synthesised by our own code into mono sample buffers that every
// backend plays: a short soft click, a bright rising reveal, an unmistakable buzzer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace ronda {

// Samples in [-1, 1] at the given rate.
std::vector<float> synthesize(Sound s, int sample_rate);

// The same samples a slice at a time, so a page can spread making them over short tasks.
class SoundMaker {
  public:
    SoundMaker(Sound s, int sample_rate);
    ~SoundMaker();
    SoundMaker(SoundMaker&&) noexcept;
    SoundMaker& operator=(SoundMaker&&) noexcept;
    // Makes up to `samples` more; true once the sound is whole.
    bool step(int samples);
    // The samples, once step() has said the sound is whole.
    std::vector<float> take();

    struct Work;

  private:
    std::unique_ptr<Work> work_;
};

// The rate both backends ask for; the browser plays the buffers made at it.
constexpr int kSoundRate = 48000;

// The bytes of a mono 16-bit PCM WAV file holding the samples, rounded to the nearest step.
std::string wav_file(const std::vector<float>& samples, int sample_rate);

}  // namespace ronda
