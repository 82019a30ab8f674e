// Reading back the numbers the app writes and a person types: plain decimals ("75", "-12.5",
// "1e2", "7."), after any leading blanks, rounded to the nearest double. Hex, inf and nan are
// for callers to keep out. Native builds read with the C library; the browser's with the
// engine's own number reader, which rounds as well and spares the page the C library's, the
// largest single part of the code it would otherwise download.
#pragma once

#include <cstddef>
#include <string>

namespace ronda {

// The number `text` starts with; `used` gets how many bytes it took (0 when there is none,
// and 0 is returned).
double read_decimal(const char* text, std::size_t* used = nullptr);

// Whether `text` (a decimal the app wrote) reads back as exactly `v` as a float.
bool reads_as(const char* text, float v);

// A finite `v` as printf writes it, correctly rounded with ties to even: "%.*f", with
// `fraction` digits after the point, and "%.*g", with `digits` significant ones. Native builds
// use the C library's printf; the browser's works from the double's exact value in the engine,
// which spares the page the C library's printf.
std::string write_fixed(double v, int fraction);
std::string write_general(double v, int digits);

}  // namespace ronda
