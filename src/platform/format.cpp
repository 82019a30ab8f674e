#include "platform/format.h"

#include <charconv>
#include <cmath>

namespace ronda {

std::string format_decimal(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) v = 0;  // no "-0"
    char buf[400];      // enough for any double in fixed notation
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace ronda
