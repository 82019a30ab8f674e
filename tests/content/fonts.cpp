#include "fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>

namespace ronda::content_check {
namespace {

std::string& last_error() {
    static std::string e;
    return e;
}

float measure(void* font, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    std::string s(text);  // SDL_ttf wants a terminated string
    if (TTF_SizeUTF8(static_cast<TTF_Font*>(font), s.c_str(), &w, &h) != 0) return 1e9f;
    return static_cast<float>(w);
}

}  // namespace

std::string find_font(const std::string& family, bool bold, std::string& error) {
    if (!FcInit()) {
        error = "fontconfig does not start";
        return {};
    }
    // Hand fontconfig's caches back at exit, so the leak checker sees only our own memory.
    static const bool fini_at_exit = (std::atexit([] { FcFini(); }), true);
    (void)fini_at_exit;
    const std::string pattern = family + (bold ? ":bold" : ":regular");
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) {
        error = "bad font pattern " + pattern;
        return {};
    }
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) {
        error = "fontconfig finds no font for " + pattern;
        return {};
    }
    // fontconfig always offers some font; the measurements are only right for ours.
    std::string file;
    FcChar8* f = nullptr;
    FcChar8* fam = nullptr;
    int weight = 0;
    bool ours = FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
                family == reinterpret_cast<const char*>(fam) &&
                FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                (weight >= FC_WEIGHT_BOLD) == bold &&
                FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch;
    if (ours)
        file = reinterpret_cast<const char*>(f);
    else
        error = "fontconfig has no " + pattern + " (the fonts-dejavu-core package provides it)";
    FcPatternDestroy(match);
    return file;
}

const Fonts* Fonts::get() {
    static Fonts fonts;
    static const bool ok = [] {
        std::string& err = last_error();
        std::string bold = find_font("DejaVu Sans", true, err);
        std::string regular = find_font("DejaVu Sans", false, err);
        if (bold.empty() || regular.empty()) return false;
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
