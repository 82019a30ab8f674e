#include "platform/decimal.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/web/js.h"

namespace ronda {

double read_decimal(const char* text, std::size_t* used) {
    int n = 0;
    double d = ronda_js_read_decimal(text, &n);
    if (used) *used = static_cast<std::size_t>(n);
    return d;
}

bool reads_as(const char* text, float v) {
    const double d = read_decimal(text);
    if (static_cast<float>(d) != v) return false;
    if (d == static_cast<double>(v)) return true;
    // Read as a double, a text exactly halfway between two floats and one a hair off it can
    // land on the same double, the halfway point; which float the text stands for is then
    // unknown, and it does not count as reading back (the caller writes more digits).
    const float next =
        std::nextafter(v, d > static_cast<double>(v) ? std::numeric_limits<float>::infinity()
                                                     : -std::numeric_limits<float>::infinity());
    return (static_cast<double>(v) + static_cast<double>(next)) / 2 != d;
}

namespace {

std::string write(double v, int digits, bool fixed) {
    char buf[64];
    int n = ronda_js_write_decimal(v, digits, fixed ? 1 : 0, buf, sizeof buf);
    if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    ronda_js_write_decimal(v, digits, fixed ? 1 : 0, out.data(), n + 1);
    return out;
}

}  // namespace

std::string write_fixed(double v, int fraction) {
    return write(v, fraction, true);
}

std::string write_general(double v, int digits) {
    return write(v, digits, false);
}

}  // namespace ronda
