// Where everything stands, screen by screen, on the canvas: one table to read. Boxes are
// given for the shortest canvas (360 x 640); each says how it follows a taller one, so every
// control stays clear of the banner's strip (the bottom 60 units) at any height.
// While-held controls (exit, plus, minus) keep clear of where the controls that lead to
// their screen stood, because that touch is often still down when the screen comes up.
#pragma once

#include <vector>

#include "platform/world.h"

namespace ronda::flow::layout {

const std::vector<ScreenDef>& screens();

}  // namespace ronda::flow::layout
