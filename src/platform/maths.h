// The few transcendental functions the sounds are built from. Native builds use the C
// library's; the browser's call the engine's own Math, so the page ships no second copy of
// them and of the tables they carry (about a twentieth of the wasm). The engines' results
// agree with the C library's to the last bit or one ulp, far below a sample's float.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/em_math.h>
#else
#include <cmath>
#endif

namespace ronda::maths {

#ifdef __EMSCRIPTEN__
inline double sin(double x) {
    return emscripten_math_sin(x);
}
inline double cos(double x) {
    return emscripten_math_cos(x);
}
inline double exp(double x) {
    return emscripten_math_exp(x);
}
inline double pow(double x, double y) {
    return emscripten_math_pow(x, y);
}
inline double tanh(double x) {
    return emscripten_math_tanh(x);
}
#else
inline double sin(double x) {
    return std::sin(x);
}
inline double cos(double x) {
    return std::cos(x);
}
inline double exp(double x) {
    return std::exp(x);
}
inline double pow(double x, double y) {
    return std::pow(x, y);
}
inline double tanh(double x) {
    return std::tanh(x);
}
#endif

}  // namespace ronda::maths
