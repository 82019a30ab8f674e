// Numbers as the players and the debug log see them: plain decimals, whole numbers without
// a fraction, never an exponent.
#pragma once

#include <string>

namespace ronda {

std::string format_decimal(double v);

}  // namespace ronda
