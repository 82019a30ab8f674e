// Where everything stands, screen by screen, on the 360 x 640 canvas: one table to read.
// While-held controls (exit, plus, minus) keep clear of where the controls that lead to
// their screen stood, because that touch is often still down when the screen comes up.
#pragma once

#include <vector>

#include "platform/world.h"

namespace ronda::flow::layout {

const std::vector<ScreenDef>& screens();

}  // namespace ronda::flow::layout
