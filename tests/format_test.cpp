// Numbers on screen and in the debug log: plain decimals that read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/format.h"

namespace ronda {
namespace {

TEST(FormatDecimal, PlainShortestDecimals) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {75, "75"},
        {-15, "-15"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {299.75, "299.75"},
        {1e20, "100000000000000000000"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (auto& c : cases) EXPECT_EQ(format_decimal(c.v), c.want) << c.v;
    for (double v : {1.0 / 3, 2.0 / 3 * 1e-5, 123456.789, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(std::strtod(format_decimal(v).c_str(), nullptr), v) << v;
}

}  // namespace
}  // namespace ronda
