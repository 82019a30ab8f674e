/*
 * Reads and writes numbers through the C library; both writers share a helper that prints again
 * when its stack buffer is short.
 */
#include "platform/decimal.h"

#include <cstdio>
#include <cstdlib>

namespace ronda {

double read_decimal(const char* text, std::size_t* used) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    if (used) *used = static_cast<std::size_t>(end - text);
    return d;
}

bool reads_as(const char* text, float v) {
    // Parsed straight to float: going through double could round twice and miss `v`.
    return std::strtof(text, nullptr) == v;
}

namespace {

std::string print(const char* format, int digits, double v) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, format, digits, v);
    // `n` excludes the terminator: 1e300 with 100 fraction digits gives 402, so it prints again.
    if (n < static_cast<int>(sizeof buf))
        return std::string(buf, n < 0 ? 0 : static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, digits, v);
    return out;
}

}  // namespace

std::string write_fixed(double v, int fraction) {
    return print("%.*f", fraction, v);
}

std::string write_general(double v, int digits) {
    return print("%.*g", digits, v);
}

}  // namespace ronda
