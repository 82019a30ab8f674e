// The app's three sounds, synthesised by our own code into mono sample buffers that every
// backend plays: a short soft click, a bright rising reveal, an unmistakable buzzer.
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace ronda {

// Samples in [-1, 1] at the given rate.
std::vector<float> synthesize(Sound s, int sample_rate);

// The rate both backends ask for; the browser plays the buffers made at it.
constexpr int kSoundRate = 48000;

// The bytes of a mono 16-bit PCM WAV file holding the samples, rounded to the nearest step.
std::string wav_file(const std::vector<float>& samples, int sample_rate);

}  // namespace ronda
