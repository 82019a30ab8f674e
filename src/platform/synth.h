// The app's three sounds, synthesised by our own code into mono sample buffers that every
// backend plays: a short soft click, a bright rising reveal, an unmistakable buzzer.
#pragma once

#include <vector>

#include "platform/services.h"

namespace ronda {

// Samples in [-1, 1] at the given rate.
std::vector<float> synthesize(Sound s, int sample_rate);

}  // namespace ronda
