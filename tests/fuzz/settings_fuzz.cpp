// libFuzzer target for the round-time store. For any bytes in data.ini:
// - a read gives a finite number without a crash;
// - a write changes nothing but the tiempo line: the file's lines before and after are the
//   same except for one tiempo line changed, or a tiempo line and perhaps a [Datos] header
//   added (with a line ending for a last line that had none); every other byte is kept;
// - a read after the write gives the value written, and writing it again changes nothing;
// - a write is refused only for a text whose line ends are unclear (a lone carriage
//   return) or that is UTF-16, and then the bytes stay as they were.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"
#include "settings/settings.h"

namespace {

std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    for (;;) {
        size_t nl = s.find('\n', pos);
        if (nl == std::string_view::npos) {
            out.push_back(s.substr(pos));
            return out;
        }
        out.push_back(s.substr(pos, nl - pos));
        pos = nl + 1;
    }
}

std::string_view strip(std::string_view l) {
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.substr(0, 3) == "\xEF\xBB\xBF") l.remove_prefix(3);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    return l;
}

// "tiempo", any case, then blanks and "=".
bool is_tiempo_line(std::string_view l) {
    l = strip(l);
    if (l.size() < 7) return false;
    for (size_t k = 0; k < 6; ++k)
        if ((l[k] | 0x20) != "tiempo"[k]) return false;
    l.remove_prefix(6);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    return !l.empty() && l.front() == '=';
}

bool is_datos_header(std::string_view l) {
    return l == "[Datos]" || l == "[Datos]\r";
}

bool lone_cr(std::string_view s) {
    for (size_t k = 0; k < s.size(); ++k)
        if (s[k] == '\r' && (k + 1 == s.size() || s[k + 1] != '\n')) return true;
    return false;
}

// UTF-16 by its byte-order mark, or by a NUL in every other byte of its start.
bool utf16(std::string_view s) {
    if (s.size() >= 2 && ((s[0] == '\xFF' && s[1] == '\xFE') || (s[0] == '\xFE' && s[1] == '\xFF')))
        return true;
    size_t n = (s.size() < 16 ? s.size() : 16) / 2 * 2;
    if (n < 4) return false;
    int le = 0, be = 0;
    for (size_t k = 0; k < n; k += 2) {
        le += s[k] != 0 && s[k + 1] == 0;
        be += s[k] == 0 && s[k + 1] != 0;
    }
    return le == static_cast<int>(n / 2) || be == static_cast<int>(n / 2);
}

// Only the tiempo line changed, or was added (with its section).
bool only_tiempo_changed(std::string_view before, std::string_view after) {
    auto a = lines(before), b = lines(after);
    size_t p = 0;
    while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
    size_t s = 0;
    while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    std::vector<std::string_view> gone(a.begin() + p, a.end() - s),
        added(b.begin() + p, b.end() - s);
    if (gone.empty() && added.empty()) return true;
    if (gone.size() == 1 && added.size() == 1)
        return is_tiempo_line(gone[0]) && is_tiempo_line(added[0]);
    if (!gone.empty()) {
        // The last line had no line ending: it may come back with one ("\n" or "\r\n", as the
        // file's first line ends), then the additions.
        if (gone.size() != 1 || p + 1 != a.size() || added.empty() ||
            (added[0] != gone[0] && added[0] != std::string(gone[0]) + "\r"))
            return false;
        added.erase(added.begin());
    }
    int tiempo = 0;
    for (size_t k = 0; k < added.size(); ++k) {
        if (is_tiempo_line(added[k])) {
            ++tiempo;
        } else if (!is_datos_header(added[k]) && !(added[k].empty() && k + 1 == added.size())) {
            return false;
        }
    }
    return tiempo == 1 && added.size() <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ronda;
    std::string text(reinterpret_cast<const char*>(data), size);
    double v = settings::parse_round_time(text);
    if (!std::isfinite(v)) __builtin_trap();

    for (double next : {v + 15, 75.0, 12.5}) {
        headless::MemoryStorage storage;
        storage.files["data.ini"] = text;
        bool written = settings::write_round_time(storage, next);
        const std::string& out = storage.files["data.ini"];
        if (!written) {
            if (!(lone_cr(text) || utf16(text)) || out != text) __builtin_trap();
            continue;
        }
        if (!only_tiempo_changed(text, out)) __builtin_trap();
        if (settings::parse_round_time(out) != next) __builtin_trap();
        std::string once = out;
        if (!settings::write_round_time(storage, next) || storage.files["data.ini"] != once)
            __builtin_trap();
    }
    return 0;
}
