#include "platform/sdl/painter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace ronda::sdl {
namespace {

int px(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

Letterbox Letterbox::fit(int out_w, int out_h) {
    Letterbox b;
    if (out_w <= 0 || out_h <= 0) return b;
    b.canvas_h = canvas_height_for(out_w, out_h);
    const auto ch = static_cast<float>(b.canvas_h);
    b.scale = std::min(static_cast<float>(out_w) / kCanvasWidth, static_cast<float>(out_h) / ch);
    b.w = std::max(1, px(kCanvasWidth * b.scale));
    b.h = std::max(1, px(ch * b.scale));
    b.x = (out_w - b.w) / 2;
    b.y = (out_h - b.h) / 2;
    return b;
}

Painter::~Painter() {
    clear_caches();
}

void Painter::clear_caches() {
    for (auto& [key, l] : lines_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    lines_.clear();
    images_.clear();
}

void Painter::paint(const DrawList& list, const Letterbox& box) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, list.background.r, list.background.g, list.background.b, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect canvas{box.x, box.y, box.w, box.h};
    // Art that moves past the canvas's edge (the bobbing arrows) stays on the canvas.
    SDL_RenderSetClipRect(renderer_, &canvas);

    auto ox = static_cast<float>(box.x), oy = static_cast<float>(box.y);
    for (const DrawItem& item : list.items) {
        if (auto* t = std::get_if<TextItem>(&item)) {
            text(*t, box);
        } else if (auto* im = std::get_if<ImageItem>(&item)) {
            // Snap both edges, so images that touch on the canvas touch on the screen.
            int x0 = px(ox + im->x * box.scale), x1 = px(ox + (im->x + im->w) * box.scale);
            int y0 = px(oy + im->y * box.scale), y1 = px(oy + (im->y + im->h) * box.scale);
            if (SDL_Texture* tex = images_.get(im->name, x1 - x0, y1 - y0)) {
                SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
                SDL_RenderCopy(renderer_, tex, nullptr, &dst);
            }
        } else if (auto* r = std::get_if<RectItem>(&item)) {
            int x0 = px(ox + std::min(r->x0, r->x1) * box.scale);
            int x1 = px(ox + std::max(r->x0, r->x1) * box.scale);
            int y0 = px(oy + std::min(r->y0, r->y1) * box.scale);
            int y1 = px(oy + std::max(r->y0, r->y1) * box.scale);
            SDL_Rect dst{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
            SDL_SetRenderDrawColor(renderer_, r->color.r, r->color.g, r->color.b, 255);
            SDL_RenderFillRect(renderer_, &dst);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);

    // Lines not drawn this time are gone from the screen; most never come back (an old count).
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (!it->second.used) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Painter::text(const TextItem& t, const Letterbox& box) {
    const int size = Fonts::pixel_size(t.font, box.scale);
    TTF_Font* font = fonts_.at(t.font, size);
    if (!font) return;
    // Wrapping works in canvas units, with the real face's widths at this size.
    auto measure = [&](std::string_view s) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h) != 0) return 1e9f;
        return static_cast<float>(w) / box.scale;
    };
    const std::vector<std::string> lines = wrap_text(t.text, t.wrap, measure);
    const int skip = TTF_FontLineSkip(font);
    const std::string prefix = std::to_string(static_cast<int>(t.font)) + "/" +
                               std::to_string(size) + "/" + std::to_string(t.color.r) + "," +
                               std::to_string(t.color.g) + "," + std::to_string(t.color.b) + "/";
    const float x = static_cast<float>(box.x) + t.x * box.scale;
    float y = static_cast<float>(box.y) + t.y * box.scale;
    for (const std::string& s : lines) {
        if (!s.empty()) {
            if (const Line* l = line(font, prefix + s, s, t.color)) {
                float left = t.align == Align::center ? x - static_cast<float>(l->w) / 2 : x;
                // Whole pixels: glyphs drawn between pixels would be resampled and go soft.
                SDL_Rect dst{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(y)),
                             l->w, l->h};
                SDL_RenderCopy(renderer_, l->texture, nullptr, &dst);
            }
        }
        y += static_cast<float>(skip);
    }
}

const Painter::Line* Painter::line(TTF_Font* font, const std::string& key, const std::string& text,
                                   Color c) {
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.used = true;
        return it->second.texture ? &it->second : nullptr;
    }
    Line& l = lines_[key];
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
    l.texture = SDL_CreateTextureFromSurface(renderer_, s);
    l.w = s->w;
    l.h = s->h;
    SDL_FreeSurface(s);
    if (!l.texture) return nullptr;
    SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeNearest);
    return &l;
}

}  // namespace ronda::sdl
