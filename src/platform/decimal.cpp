#include "platform/decimal.h"

#include <cstdlib>

namespace ronda {

double read_decimal(const char* text, std::size_t* used) {
    char* end = nullptr;
    double d = std::strtod(text, &end);
    if (used) *used = static_cast<std::size_t>(end - text);
    return d;
}

bool reads_as(const char* text, float v) {
    return std::strtof(text, nullptr) == v;
}

}  // namespace ronda
