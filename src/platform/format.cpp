#include "platform/format.h"

#include <cmath>

#include "platform/decimal.h"

namespace ronda {

// The fewest fraction digits that read back as the same double. Built on printf's forms rather
// than std::to_chars, which the browser toolchain's C++ library lacks for floating point.
std::string format_decimal(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) v = 0;                               // no "-0"
    for (int digits = 0; digits <= 330; ++digits) {  // the smallest double needs 324
        std::string text = write_fixed(v, digits);
        if (read_decimal(text.c_str()) == v) return text;
    }
    return write_general(v, 17);
}

}  // namespace ronda

namespace ronda {

void append_hex(std::string& out, unsigned char b, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[b >> 4];
    out += digits[b & 15];
}

std::string printable(std::string_view text) {
    std::string out;
    auto escape = [&](unsigned char b) {
        out += "\\x";
        append_hex(out, b, true);
    };
    size_t k = 0;
    while (k < text.size()) {
        auto b = static_cast<unsigned char>(text[k]);
        if (b == '\\') {
            out += "\\\\";
            ++k;
            continue;
        }
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F)
                escape(b);
            else
                out += static_cast<char>(b);
            ++k;
            continue;
        }
        // One whole UTF-8 sequence, shortest form, no surrogates, no C1 controls.
        size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
        bool ok = len > 0 && k + len <= text.size();
        for (size_t j = 1; ok && j < len; ++j)
            ok = (static_cast<unsigned char>(text[k + j]) & 0xC0) == 0x80;
        if (ok) {
            auto b1 = static_cast<unsigned char>(text[k + 1]);
            if (len == 2 && b == 0xC2 && b1 < 0xA0) ok = false;   // U+0080..U+009F
            if (len == 3 && b == 0xE0 && b1 < 0xA0) ok = false;   // overlong
            if (len == 3 && b == 0xED && b1 >= 0xA0) ok = false;  // surrogate
            if (len == 4 && b == 0xF0 && b1 < 0x90) ok = false;   // overlong
            if (len == 4 && b == 0xF4 && b1 >= 0x90) ok = false;  // past U+10FFFF
        }
        if (!ok) {
            escape(b);
            ++k;
            continue;
        }
        out.append(text.substr(k, len));
        k += len;
    }
    return out;
}

}  // namespace ronda
