#include "platform/format.h"

#include <cmath>
#include <cstdio>

#include "platform/decimal.h"

namespace ronda {

// The fewest fraction digits that read back as the same double. Built on printf rather than
// std::to_chars, which the browser toolchain's C++ library lacks for floating point.
std::string format_decimal(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) v = 0;  // no "-0"
    char buf[400];      // the smallest double needs 324 fraction digits
    for (int digits = 0; digits <= 330; ++digits) {
        int n = std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        if (n < 0 || n >= static_cast<int>(sizeof buf)) break;
        if (read_decimal(buf) == v) return std::string(buf, static_cast<size_t>(n));
    }
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

}  // namespace ronda
