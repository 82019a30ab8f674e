/*
 * Opens the bold and regular faces once per process and measures text with them through SDL_ttf.
 * Control starts at get(), which finds both faces, starts SDL_ttf, opens the fonts and hands out
 * one shared object for reading widths and line skips. A failure leaves its reason in a shared
 * string and is remembered: later calls give nullptr again without a retry.
 */
#include "fonts.h"

#include <SDL_ttf.h>
#include "platform/sdl/font_lookup.h"

#include <cstdlib>
#include <string>

namespace ronda::content_check {
namespace {

std::string& last_error() {
    static std::string e;
    return e;
}

// A failed measurement gives 1e9, far beyond a limit such as 270, so a fit check fails instead of
// passing on a width of 0.
float measure(void* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);  // SDL_ttf wants a terminated string
    if (TTF_SizeUTF8(static_cast<TTF_Font*>(font), s.c_str(), &w, &h) != 0) return 1e9f;
    return static_cast<float>(w);
}

}  // namespace

const Fonts* Fonts::get() {
    static Fonts fonts;
    // The lambda runs on the first call only, and reaches fonts without a capture because fonts is
    // static.
    static const bool ok = [] {
        std::string& err = last_error();
        // The measurements are only right for the app's own faces: no stand-ins.
        auto bold_face = sdl::find_font("DejaVu Sans", true);
        auto regular_face = sdl::find_font("DejaVu Sans", false);
        // If neither face is exact, the regular one's problem overwrites the bold one's.
        for (auto* f : {&bold_face, &regular_face})
            if (!f->exact) err = f->problem;
        if (!bold_face.exact || !regular_face.exact) return false;
        const std::string& bold = bold_face.file;
        const std::string& regular = regular_face.file;
        if (TTF_Init() != 0) {
            err = std::string("TTF_Init: ") + TTF_GetError();
            return false;
        }
        // At the canvas's own scale a point is one unit.
        fonts.large_ = TTF_OpenFont(bold.c_str(), kFont0Size);
        fonts.small_ = TTF_OpenFont(regular.c_str(), kFont1Size);
        if (!fonts.large_ || !fonts.small_) {
            err = std::string("TTF_OpenFont: ") + TTF_GetError();
            return false;
        }
        return true;
    }();
    return ok ? &fonts : nullptr;
}

const std::string& Fonts::error() {
    return last_error();
}

float Fonts::large(std::string_view text) const {
    return measure(large_, text);
}

float Fonts::small(std::string_view text) const {
    return measure(small_, text);
}

float Fonts::large_line_skip() const {
    return static_cast<float>(TTF_FontLineSkip(static_cast<TTF_Font*>(large_)));
}

float Fonts::small_line_skip() const {
    return static_cast<float>(TTF_FontLineSkip(static_cast<TTF_Font*>(small_)));
}

}  // namespace ronda::content_check
