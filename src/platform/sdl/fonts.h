// The two fonts, found through fontconfig and opened at whatever pixel size the window's scale
// asks for, so glyphs are rasterised at output resolution instead of being stretched.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace ronda::sdl {

class Fonts {
  public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Finds both faces; false, with the reason on standard error, when neither can be had.
    bool load();

    // The face for `f` at `px` pixels, opened on first use; null if it cannot be opened.
    TTF_Font* at(Font f, int px);
    // Pixel size of `f` at a canvas scale.
    static int pixel_size(Font f, float scale);

    // Drops every opened size but those in use at `scale`.
    void keep_only(float scale);

    // Latin-1 letters and signs the faces lack (ñ, ¿, ´, ½ and the rest must all be there).
    std::string missing_glyphs();

  private:
    std::string file_[2];
    std::map<std::pair<int, int>, TTF_Font*> open_;
};

// The app measures its texts with the faces it is drawn with, at the canvas's own size, where
// a pixel is a unit. Shaping a line costs far more than a frame's logic, and the same few labels
// are measured every frame, so widths are kept.
class FontMetrics : public TextMetrics {
  public:
    explicit FontMetrics(Fonts& fonts) : fonts_(fonts) {}
    float width(Font f, std::string_view text) const override;
    float line_height(Font f) const override;

  private:
    Fonts& fonts_;
    mutable std::unordered_map<std::string, float> widths_[2];
};

}  // namespace ronda::sdl
