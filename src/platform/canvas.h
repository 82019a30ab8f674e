// The draw list: what one frame shows, as plain data. Handlers append to it through a Canvas
// that keeps the current font, colour and alignment; backends turn it into pixels and the
// simulator prints it. Wrapping is left to the backend because only it can measure glyphs,
// but the line-breaking rule itself lives here (wrap_text) so every backend breaks alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ronda {

// The canvas is 360 units wide and as tall as the display's aspect gives, so a portrait phone
// is filled edge to edge; never shorter than 640, so a wide display gets a portrait picture
// centred in it. The backends scale it to the real display.
inline constexpr int kCanvasWidth = 360;
inline constexpr int kMinCanvasHeight = 640;
int canvas_height_for(double display_w, double display_h);

enum class Font { font0, font1 };  // font0: large bold; font1: small regular
enum class Align { left, center };

// Pixel sizes of the two fonts in canvas units, shared by every backend and the content checks:
// at a 390-pixel-wide phone they are 28 and 15 CSS pixels, readable at arm's length.
inline constexpr int kFont0Size = 26;
inline constexpr int kFont1Size = 14;
inline constexpr int font_size(Font f) {
    return f == Font::font0 ? kFont0Size : kFont1Size;
}

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace palette {
inline constexpr Color ink{0x2b, 0x1d, 0x4e};     // dark text
inline constexpr Color light{0xff, 0xf4, 0xd6};   // light copy of two-colour texts
inline constexpr Color paper{0xfd, 0xf6, 0xe3};   // screen background
inline constexpr Color accent{0xff, 0x6b, 0x4a};  // divider and highlights
inline constexpr Color white{0xff, 0xff, 0xff};
// The count in a round's last seconds: coral, 5.5:1 against the circle's dark face, where the
// count is otherwise light.
inline constexpr Color warning{0xff, 0x6b, 0x4a};
}  // namespace palette

struct TextItem {
    std::string text;
    Font font = Font::font0;
    float x = 0, y = 0;  // anchor: left edge or centre of each line; top of the first line
    Align align = Align::left;
    std::optional<float> wrap;  // wrap width, or none: a single line (CR LF still breaks)
    Color color;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};

struct ImageItem {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size in canvas units
    friend bool operator==(const ImageItem&, const ImageItem&) = default;
};

struct RectItem {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Color color;
    friend bool operator==(const RectItem&, const RectItem&) = default;
};

using DrawItem = std::variant<TextItem, ImageItem, RectItem>;

struct DrawList {
    Color background = palette::paper;
    std::vector<DrawItem> items;
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

// Widths and line heights of the two fonts in canvas units, for placing text by its real size
// (centring a label drawn left-aligned, centring an entry's lines in the word box). The
// desktop and the browser measure with their own fonts; headless runs use builtin_metrics().
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual float width(Font f, std::string_view text) const = 0;
    virtual float line_height(Font f) const = 0;
};
// DejaVu Sans (Bold for font0) advance widths, without kerning: what the desktop draws with.
const TextMetrics& builtin_metrics();

// Current font, colour and alignment, each in force until changed, as handlers expect.
class Canvas {
  public:
    explicit Canvas(DrawList& out) : out_(out) {}

    void set_font(Font f) { font_ = f; }
    void set_color(Color c) { color_ = c; }
    void set_align(Align a) { align_ = a; }
    Font font() const { return font_; }
    Align align() const { return align_; }
    Color color() const { return color_; }

    void text(float x, float y, std::string_view s);
    void text_wrapped(float x, float y, std::string_view s, float width);
    void image(std::string_view name, float x, float y, float w, float h);
    void rect(float x0, float y0, float x1, float y1);

  private:
    DrawList& out_;
    Font font_ = Font::font0;
    Align align_ = Align::left;
    Color color_ = palette::ink;
};

// Breaks text into lines: CR LF (or a lone LF) always starts a new line; with a width, words
// (runs between blanks) are packed greedily so no line is wider than it, and a single word
// wider than the width stands alone on its line rather than being cut.
using MeasureFn = std::function<float(std::string_view)>;
std::vector<std::string> wrap_text(std::string_view text, std::optional<float> width,
                                   const MeasureFn& measure);
// The height of a text as wrap_text breaks it, at the font's line spacing.
float text_height(const TextMetrics& m, Font f, std::string_view text, std::optional<float> width);

}  // namespace ronda
