/*
 * Turns events into single-line JSON objects and holds them in memory until take() hands them
 * over. The event methods form just their own member; raw() adds the frame number and the braces
 * and appends the line. The frame is stored state, so set_frame() has to run before the events it
 * should mark. Strings are escaped and numbers written in their shortest exact form on the way.
 */
#include "platform/trace.h"

#include <cmath>
#include <cstdlib>

#include "platform/decimal.h"
#include "platform/format.h"

namespace ronda {

std::string_view sound_name(Sound s) {
    switch (s) {
        case Sound::clic:
            return "clic";
        case Sound::muestrapalabra:
            return "muestrapalabra";
        case Sound::fallo:
            return "fallo";
    }
    return "?";
}

std::string json_string(std::string_view s) {
    std::string out = "\"";
    // Read as unsigned, so bytes of multi-byte UTF-8 characters are not taken for control codes
    // and pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    append_hex(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

// The fewest significant digits that read back as the same value of type T.
template <class T>
std::string shortest(T v, int max_digits, bool (*reads_back)(const char*, T)) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";  // no "-0"
    // Whole values are tried in plain digits first, because the general form would turn 100 into
    // 1e+02.
    if (v == std::floor(v) && std::fabs(v) < static_cast<T>(1e15)) {
        std::string whole = write_fixed(static_cast<double>(v), 0);
        if (reads_back(whole.c_str(), v)) return whole;
    }
    // Counting up makes the first match the shortest: 0.1 stops at one digit, 0.25 at two.
    for (int digits = 1; digits < max_digits; ++digits) {
        std::string text = write_general(static_cast<double>(v), digits);
        if (reads_back(text.c_str(), v)) return text;
    }
    // No check is needed here: 17 digits identify any double and 9 any float.
    return write_general(static_cast<double>(v), max_digits);
}

}  // namespace

std::string json_number(double v) {
    return shortest<double>(v, 17, [](const char* s, double d) { return read_decimal(s) == d; });
}

std::string json_number(float v) {
    // Compared as a float, 0.1f is written 0.1; as a double it would need 0.10000000149011612.
    return shortest<float>(v, 9, [](const char* s, float f) { return reads_as(s, f); });
}

void Trace::raw(std::string_view body) {
    // The body goes in unchecked, so it must already be valid JSON members without the outer
    // braces.
    lines_.push_back("{\"frame\":" + std::to_string(frame_) + "," + std::string(body) + "}");
}

void Trace::screen(std::string_view name) {
    raw("\"screen\":" + json_string(name));
}
void Trace::sound(Sound s) {
    raw("\"sound\":" + json_string(sound_name(s)));
}
void Trace::log(std::string_view text) {
    raw("\"log\":" + json_string(text));
}
void Trace::url(std::string_view u) {
    raw("\"url\":" + json_string(u));
}
void Trace::banner(double x, double y) {
    raw("\"banner\":{\"x\":" + json_number(x) + ",\"y\":" + json_number(y) + "}");
}
void Trace::exit() {
    raw("\"exit\":true");
}

std::vector<std::string> Trace::take() {
    std::vector<std::string> out;
    // The swap leaves the trace empty for the next batch; the frame number stays.
    out.swap(lines_);
    return out;
}

}  // namespace ronda
