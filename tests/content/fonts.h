// The app's two fonts, opened with SDL_ttf at their canvas sizes, to measure text exactly as
// the desktop build lays it out. No window is needed: only TTF_Init.
#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace ronda::content_check {

class Fonts {
  public:
    // The fonts, opened once; nullptr if they cannot be, with the reason in error().
    static const Fonts* get();
    static const std::string& error();

    float large(std::string_view text) const;  // DejaVu Sans Bold at kFont0Size
    float small(std::string_view text) const;  // DejaVu Sans at kFont1Size
    float small_line_skip() const;
    float large_line_skip() const;

    MeasureFn large_fn() const {
        return [this](std::string_view s) { return large(s); };
    }
    MeasureFn small_fn() const {
        return [this](std::string_view s) { return small(s); };
    }

  private:
    Fonts() = default;
    void* large_ = nullptr;  // TTF_Font*, kept out of the header
    void* small_ = nullptr;
};

}  // namespace ronda::content_check
