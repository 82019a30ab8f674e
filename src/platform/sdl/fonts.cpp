/*
 * Opens the two faces at the pixel sizes asked for and measures text with them. load() must come
 * first, since it sets the paths that at() opens; after that, open faces are shared through one
 * map keyed by face and size. FontMetrics measures through the same map and falls back to the
 * built-in metrics when a face cannot serve.
 */
#include "platform/sdl/fonts.h"

#include "platform/sdl/font_lookup.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ronda::sdl {

Fonts::~Fonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

bool Fonts::load() {
    for (int k = 0; k < 2; ++k) {
        // Slot 0 is the bold face and slot 1 the regular one; at() and keep_only() rely on this
        // order.
        FontLookup found = find_font("DejaVu Sans", k == 0);
        if (!found.exact) std::fprintf(stderr, "ronda: %s\n", found.problem.c_str());
        file_[k] = found.file;  // a stand-in face still beats no text
        if (file_[k].empty()) return false;
    }
    return true;
}

int Fonts::pixel_size(Font f, float scale) {
    // Rounds to the nearest pixel, so a size of 10 at scale 1.25 is 12.5 and gives 13; the floor
    // of 1 keeps tiny scales from asking for size 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(font_size(f)) * scale)));
}

TTF_Font* Fonts::at(Font f, int px) {
    int idx = f == Font::font0 ? 0 : 1;
    auto key = std::make_pair(idx, px);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    // A point is a pixel at SDL_ttf's 72 dpi, so the size is the em in output pixels.
    TTF_Font* font = TTF_OpenFont(file_[idx].c_str(), px);
    if (!font) {
        std::fprintf(stderr, "ronda: cannot open %s: %s\n", file_[idx].c_str(), TTF_GetError());
        return nullptr;
    }
    // Only a successful open is stored, so a failed size is tried again on the next call.
    open_[key] = font;
    return font;
}

void Fonts::keep_only(float scale) {
    for (auto it = open_.begin(); it != open_.end();) {
        Font f = it->first.first == 0 ? Font::font0 : Font::font1;
        // The canvas-size faces stay too: the app measures its texts with them.
        if (it->first.second != pixel_size(f, scale) && it->first.second != font_size(f)) {
            // Pointers that at() gave out for this size die here, so callers should fetch the face
            // again after a change of scale.
            TTF_CloseFont(it->second);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

std::string Fonts::missing_glyphs() {
    std::string missing;
    for (Font f : {Font::font0, Font::font1}) {
        TTF_Font* font = at(f, pixel_size(f, 1));
        if (!font) return "every character: no font";
        for (Uint32 c = 0x20; c <= 0xff; ++c) {
            if (c >= 0x7f && c < 0xa0) continue;  // control codes
            if (TTF_GlyphIsProvided32(font, c)) continue;
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
            missing += buf;
        }
    }
    return missing;
}

}  // namespace ronda::sdl

namespace ronda::sdl {

float FontMetrics::width(Font f, std::string_view text) const {
    auto& known = widths_[f == Font::font0 ? 0 : 1];
    std::string key(text);
    if (auto it = known.find(key); it != known.end()) return it->second;
    TTF_Font* font = fonts_.at(f, font_size(f));
    int w = 0, h = 0;
    // The fallback width is returned without being stored, so a face that opens later is still
    // used.
    if (!font || text.empty() || TTF_SizeUTF8(font, key.c_str(), &w, &h) != 0)
        return builtin_metrics().width(f, text);
    // The check precedes the insert, so a map holds up to 513 widths before the next new text
    // empties it.
    if (known.size() > 512) known.clear();  // the counts of long rounds, bank entries
    return known[key] = static_cast<float>(w);
}

float FontMetrics::line_height(Font f) const {
    TTF_Font* font = fonts_.at(f, font_size(f));
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : builtin_metrics().line_height(f);
}

}  // namespace ronda::sdl
