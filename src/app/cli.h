// Strict parsing of command-line numbers shared by the simulator and the desktop app: plain
// decimal digits only, so "1e3", "0x10", "-1" or "12abc" are refused, not half-read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace ronda::cli {

inline bool all_digits(const std::string& s) {
    return !s.empty() && s.size() < 19 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool parse_whole(const std::string& s, std::uint64_t& out) {
    if (!all_digits(s)) return false;
    out = std::stoull(s);
    return true;
}

// "WxH" with each side in [lo, hi].
inline bool parse_size(const std::string& s, int& w, int& h, long lo_w = 1, long lo_h = 1,
                       long hi = 100000) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    std::string a = s.substr(0, x), b = s.substr(x + 1);
    if (!all_digits(a) || !all_digits(b)) return false;
    long wl = std::stol(a), hl = std::stol(b);
    if (wl < lo_w || hl < lo_h || wl > hi || hl > hi) return false;
    w = static_cast<int>(wl);
    h = static_cast<int>(hl);
    return true;
}

}  // namespace ronda::cli
