/*
 * Measures text from advance tables built into the program, so widths and heights come out the
 * same whatever fonts the machine has. A string is decoded from UTF-8 one character at a time, the
 * advances are summed in font units, and the sum is scaled to the font's size at the end. Text
 * height builds on this: the wrapping asks the given metrics for widths, and the number of lines
 * is multiplied by the line height. The canvas height is worked out separately, from the display's
 * proportions alone.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ronda {
namespace {

// Advance widths of U+0020 to U+00FF in font units (2048 to the em), as DejaVu Sans 2.37
// gives them (scripts/font-advances.cpp prints them); 0 for the C1 control codes.
constexpr std::array<short, 224> kBold{
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716, 0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    713,  934,  1425, 1425, 1303, 1425, 748,  1024, 1024, 2048, 1155, 1323, 1716, 850,  2048, 1024,
    1024, 1716, 897,  897,  1024, 1507, 1303, 778,  1024, 897,  1155, 1323, 2120, 2120, 2120, 1188,
    1585, 1585, 1585, 1585, 1585, 1585, 2222, 1503, 1399, 1399, 1399, 1399, 762,  762,  762,  762,
    1716, 1714, 1741, 1741, 1741, 1741, 1741, 1716, 1741, 1663, 1663, 1663, 1663, 1483, 1511, 1473,
    1382, 1382, 1382, 1382, 1382, 1382, 2146, 1214, 1389, 1389, 1389, 1389, 702,  702,  702,  702,
    1407, 1458, 1407, 1407, 1407, 1407, 1407, 1716, 1407, 1458, 1458, 1458, 1458, 1335, 1466, 1335,
};
// Both tables are indexed by the code point minus 0x20, so an entry's place is its meaning and
// none may be added or dropped. 'M' is 0x4D, hence entry 45: 1767 here and 2038 in kBold.
constexpr std::array<short, 224> kBook{
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716, 0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    651,  821,  1303, 1303, 1303, 1303, 690,  1024, 1024, 2048, 965,  1253, 1716, 739,  2048, 1024,
    1024, 1716, 821,  821,  1024, 1303, 1303, 651,  1024, 821,  965,  1253, 1985, 1985, 1985, 1087,
    1401, 1401, 1401, 1401, 1401, 1401, 1995, 1430, 1294, 1294, 1294, 1294, 604,  604,  604,  604,
    1587, 1532, 1612, 1612, 1612, 1612, 1612, 1716, 1612, 1499, 1499, 1499, 1499, 1251, 1239, 1290,
    1255, 1255, 1255, 1255, 1255, 1255, 2011, 1126, 1260, 1260, 1260, 1260, 569,  569,  569,  569,
    1253, 1298, 1253, 1253, 1253, 1253, 1253, 1716, 1253, 1298, 1298, 1298, 1298, 1212, 1300, 1212,
};
constexpr float kUnitsPerEm = 2048;
// (1901 + 483) / 2048 is about 1.164, the line height as a multiple of the font size.
constexpr float kLineSpacing = (1901.0f + 483.0f) / kUnitsPerEm;  // ascent + descent

// The next code point of UTF-8 text; malformed bytes count as one unknown character.
char32_t next_code_point(std::string_view s, size_t& i) {
    // The cast matters where char is signed: a byte above 0x7f would turn negative and pass the
    // ASCII test below. At least one byte is consumed on each call, so callers' loops advance; i
    // must be below s.size() on entry.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // more is 1 and the mask 0x1f, so cp starts at 3 and becomes (3 << 6) | 0x29 = 0xE9. Text that
    // ends mid-character stops the loop early instead of reading past the end.
    int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    char32_t cp = c & (0x3f >> more);
    for (int k = 0; k < more && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    // A stray continuation byte, 0x80 to 0xbf, has more at 0 and becomes U+FFFD, which width()
    // then counts as an M.
    return more ? cp : 0xfffd;
}

class BuiltinMetrics : public TextMetrics {
  public:
    float width(Font f, std::string_view text) const override {
        const auto& table = f == Font::font0 ? kBold : kBook;
        float units = 0;
        // No increment here: next_code_point moves i past the bytes it used.
        for (size_t i = 0; i < text.size();) {
            char32_t cp = next_code_point(text, i);
            // Outside Latin-1 (which no bank holds) a character is taken as wide as an M.
            units +=
                cp >= 0x20 && cp <= 0xff && table[cp - 0x20] ? table[cp - 0x20] : table['M' - 0x20];
        }
        // Plain advances with no kerning: "AB" in kBold is 1585 + 1561 = 3146 units, about 1.54
        // times the font size.
        return units / kUnitsPerEm * static_cast<float>(font_size(f));
    }
    float line_height(Font f) const override {
        // Rounded up to a whole unit, so stacked lines keep whole offsets: a size of 40 would give
        // 46.56, hence 47.
        return std::ceil(kLineSpacing * static_cast<float>(font_size(f)));
    }
};

}  // namespace

const TextMetrics& builtin_metrics() {
    static const BuiltinMetrics m;
    return m;
}

int canvas_height_for(double display_w, double display_h) {
    // Written as negated comparisons so that NaN, which fails every comparison, also ends at the
    // minimum height.
    if (!(display_w > 0) || !(display_h > 0)) return kMinCanvasHeight;
    // The canvas takes the display's proportions: 400 by 800 gives twice kCanvasWidth, while 100
    // by 900 would want nine times and is held to four.
    double h = std::round(kCanvasWidth * display_h / display_w);
    // A display many times taller than wide would still want a bounded canvas.
    return static_cast<int>(std::clamp(h, double{kMinCanvasHeight}, 4.0 * kCanvasWidth));
}

float text_height(const TextMetrics& m, Font f, std::string_view text, std::optional<float> width) {
    // Lines break by the same metrics that give the line height, so the result fits only text
    // drawn with m.
    auto lines = wrap_text(text, width, [&](std::string_view s) { return m.width(f, s); });
    return static_cast<float>(lines.size()) * m.line_height(f);
}

}  // namespace ronda
