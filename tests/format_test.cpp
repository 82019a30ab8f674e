// Numbers on screen and in the debug log: plain decimals that read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/format.h"
#include "platform/trace.h"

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

// A message names files as they are, but never with bytes that would end the line, forge
// another or reach the terminal as a control: those are escaped; UTF-8 text stays.
TEST(Printable, EscapesWhatIsNotPrintable) {
    using namespace std::string_literals;
    struct Case {
        std::string in, want;
    } cases[] = {
        {"plain /home/ana/data.ini", "plain /home/ana/data.ini"},
        {"año ñandú 中文 😀", "año ñandú 中文 😀"},
        {"a\nronda: forged", "a\\x0Aronda: forged"},
        {"\x1b[31mred\r", "\\x1B[31mred\\x0D"},
        {"nul\0x\x7f"s, "nul\\x00x\\x7F"},
        {"c1 \xC2\x9B and \xC2\x85", "c1 \\xC2\\x9B and \\xC2\\x85"},
        {"latin-1 \xF1 alone", "latin-1 \\xF1 alone"},
        {"cut \xE4\xB8", "cut \\xE4\\xB8"},
        {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"back\\slash", "back\\\\slash"},
    };
    for (auto& c : cases) EXPECT_EQ(printable(c.in), c.want) << c.in;
}

// The simulator's JSON numbers: the fewest digits that read back as the same value, a float
// (a canvas coordinate) as the same float.
TEST(JsonNumber, FewestDigitsThatReadBackExactly) {
    struct Case {
        double v;
        const char* want;
    } doubles[] = {
        {1234567.5, "1234567.5"},        {0.1, "0.1"}, {75, "75"}, {-0.0, "0"}, {1e21, "1e+21"},
        {123456789.125, "123456789.125"}};
    for (auto& c : doubles) EXPECT_EQ(json_number(c.v), c.want) << c.v;
    struct FloatCase {
        float v;
        const char* want;
    } floats[] = {{0.1f, "0.1"}, {523.4f, "523.4"}, {359.5f, "359.5"}};
    for (auto& c : floats) EXPECT_EQ(json_number(c.v), c.want) << c.v;
    for (double v : {1.0 / 3, 2.0 / 3 * 1e-5, 5e-324, 1.7976931348623157e308})
        EXPECT_EQ(std::strtod(json_number(v).c_str(), nullptr), v) << v;
    EXPECT_EQ(json_number(std::nan("")), "null");
}

}  // namespace
}  // namespace ronda
