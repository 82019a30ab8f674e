/*
 * Turns each item of a draw list into blits in output pixels, compares the list with the one
 * painted last, and draws again only where they differ. paint() works in a fixed order: settle the
 * target, place the items, find the damage, draw, copy out, prune. Placing marks the cached lines
 * and layouts it uses and pruning drops the unmarked ones, so every item is placed even when
 * nothing changed. The renderer and the Images object must outlive the painter, because its
 * destructor uses both.
 */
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
    // An empty output gets the default letterbox, whose scale of 1 keeps to_canvas() from dividing
    // by zero.
    if (out_w <= 0 || out_h <= 0) return b;
    b.canvas_h = canvas_height_for(out_w, out_h);
    const auto ch = static_cast<float>(b.canvas_h);
    // The tighter axis decides. With a canvas of 360 by 640 in an output of 1000 by 640 the scale
    // is min(2.78, 1) = 1, so the canvas is 360 wide and starts at x = 320.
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

void Painter::invalidate() {
    // Drops only the claim that the picture is current; the textures and layouts stay usable.
    valid_ = false;
}

void Painter::clear_caches() {
    for (auto& [key, l] : lines_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    lines_.clear();
    layouts_.clear();
    images_.clear();
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    target_w_ = target_h_ = 0;
    valid_ = false;
}

bool Painter::ensure_target(int w, int h) {
    if (target_ && target_w_ == w && target_h_ == h) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    // A new texture holds no picture yet, so the next paint has to be full.
    valid_ = false;
    // On false the caller paints straight to the output, in full each time.
    if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(renderer_)) return false;
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) return false;
    // Copied over the output as it is: the picture is opaque, nothing to blend.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    target_w_ = w;
    target_h_ = h;
    return true;
}

Painter::Painted Painter::paint(const DrawList& list, const Letterbox& box,
                                const std::vector<Region>& also) {
    // The output is measured with no texture bound, or SDL would report the bound texture's size.
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const bool kept = output_kept_ || ensure_target(ow, oh);
    // When the output itself is the picture, ensure_target() is never called, so the size is
    // tracked here and a resize forces a full paint.
    if (output_kept_ && (ow != target_w_ || oh != target_h_)) {
        target_w_ = ow;
        target_h_ = oh;
        valid_ = false;
    }

    std::vector<Placed> placed;
    placed.reserve(list.items.size());
    std::vector<Region> bounds;
    bounds.reserve(list.items.size());
    for (const DrawItem& item : list.items) {
        placed.push_back(place(item, box));
        bounds.push_back(placed.back().bounds);
    }
    const Region screen{0, 0, static_cast<float>(ow), static_cast<float>(oh)};
    Damage d;
    // Comparing lists makes sense only if the old picture survives and was laid out in the same
    // letterbox.
    if (!kept || !valid_ || box != shown_box_)
        d.full = true;
    else
        d = damage(shown_, shown_bounds_, list, bounds, screen, also);

    Painted out;
    if (!d.none()) {
        if (target_ && !output_kept_) SDL_SetRenderTarget(renderer_, target_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        const SDL_Rect canvas{box.x, box.y, box.w, box.h};
        const SDL_Color bg{list.background.r, list.background.g, list.background.b, 255};
        if (d.full) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
            SDL_RenderClear(renderer_);
            // Art that moves past the canvas's edge (the bobbing arrows) stays on the canvas.
            SDL_RenderSetClipRect(renderer_, &canvas);
            for (const Placed& p : placed) draw(p);
            out.full = true;
            out.pixels = static_cast<long>(ow) * oh;
        } else {
            for (const Region& r : d.regions) {
                // Item bounds are whole pixels, so regions are too.
                SDL_Rect clip{static_cast<int>(r.x0), static_cast<int>(r.y0),
                              static_cast<int>(r.x1 - r.x0), static_cast<int>(r.y1 - r.y0)};
                SDL_RenderSetClipRect(renderer_, &clip);
                // The background goes down first to wipe the old pixels, also in the margins
                // beside the canvas.
                SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
                SDL_RenderFillRect(renderer_, &clip);
                // Only inside the canvas do items show.
                SDL_Rect inside{};
                if (SDL_IntersectRect(&clip, &canvas, &inside)) {
                    SDL_RenderSetClipRect(renderer_, &inside);
                    // List order is kept, so overlapping items stack in a region as they do in a
                    // full paint.
                    for (const Placed& p : placed)
                        if (overlaps(p.bounds, r)) draw(p);
                }
                out.pixels += static_cast<long>(clip.w) * clip.h;
            }
            out.regions = std::move(d.regions);
        }
        // Without this the last clip would go on limiting whatever is drawn next.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // The copy is made even when nothing was damaged, since this output does not keep its pixels
    // between paints.
    if (target_ && !output_kept_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    shown_ = list;
    shown_bounds_ = std::move(bounds);
    shown_box_ = box;
    // Painted straight to an output that keeps nothing: the next paint is full again.
    valid_ = kept;
    prune();
    return out;
}

void Painter::draw(const Placed& p) {
    for (const Blit& b : p.blits) {
        const SDL_Rect dst{b.x, b.y, b.w, b.h};
        if (b.texture) {
            SDL_RenderCopy(renderer_, b.texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, 255);
            SDL_RenderFillRect(renderer_, &dst);
        }
    }
}

void Painter::prune() {
    // Lines not drawn this time are gone from the screen; most never come back (an old count).
    for (auto it = lines_.begin(); it != lines_.end();) {
        // An entry goes at the first paint that does not use it. Survivors have their mark lowered
        // here, and line() or layout() raises it again in the next paint.
        if (!it->second.used) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (!it->second.used) {
            it = layouts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

Painter::Placed Painter::place(const DrawItem& item, const Letterbox& box) {
    Placed p;
    auto ox = static_cast<float>(box.x), oy = static_cast<float>(box.y);
    if (auto* t = std::get_if<TextItem>(&item)) {
        place_text(*t, box, p);
    } else if (auto* im = std::get_if<ImageItem>(&item)) {
        // Snap both edges, so images that touch on the canvas touch on the screen.
        int x0 = px(ox + im->x * box.scale), x1 = px(ox + (im->x + im->w) * box.scale);
        // At scale 1.5 with no offset, an image from 10 to 21 ends at 31.5, rounded to 32, and a
        // neighbour starting at 21 begins at 32 too.
        int y0 = px(oy + im->y * box.scale), y1 = px(oy + (im->y + im->h) * box.scale);
        // With no texture the item has no blits, so it draws nothing.
        if (SDL_Texture* tex = images_.get(im->name, x1 - x0, y1 - y0))
            p.blits.push_back({tex, x0, y0, x1 - x0, y1 - y0, {}});
    } else if (auto* r = std::get_if<RectItem>(&item)) {
        // The corners may come in either order, so they are sorted before rounding.
        int x0 = px(ox + std::min(r->x0, r->x1) * box.scale);
        int x1 = px(ox + std::max(r->x0, r->x1) * box.scale);
        int y0 = px(oy + std::min(r->y0, r->y1) * box.scale);
        int y1 = px(oy + std::max(r->y0, r->y1) * box.scale);
        // At least one pixel each way keeps a hairline visible: edges at 10.1 and 10.3 both round
        // to 10, yet the fill is 1 wide.
        p.blits.push_back({nullptr, x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0), r->color});
    }
    for (const Blit& b : p.blits)
        p.bounds =
            united(p.bounds, Region{static_cast<float>(b.x), static_cast<float>(b.y),
                                    static_cast<float>(b.x + b.w), static_cast<float>(b.y + b.h)});
    // Nothing is drawn past the canvas's edge.
    p.bounds = clipped(
        p.bounds, Region{ox, oy, ox + static_cast<float>(box.w), oy + static_cast<float>(box.h)});
    return p;
}

const std::vector<std::string>& Painter::layout(TTF_Font* font, const TextItem& t, int size,
                                                float scale) {
    // The scale is in the key besides the pixel size, because two scales can round to the same
    // size and still wrap differently. The text comes last, so a slash in it cannot be mistaken
    // for a separator.
    std::string key = std::to_string(static_cast<int>(t.font)) + "/" + std::to_string(size) + "/" +
                      std::to_string(scale) + "/" +
                      (t.wrap ? std::to_string(*t.wrap) : std::string("-")) + "/" + t.text;
    if (auto it = layouts_.find(key); it != layouts_.end()) {
        it->second.used = true;
        return it->second.lines;
    }
    // Wrapping works in canvas units, with the real face's widths at this size.
    auto measure = [&](std::string_view s) {
        int w = 0, h = 0;
        // Text that cannot be measured counts as far too wide for a line.
        if (TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h) != 0) return 1e9f;
        return static_cast<float>(w) / scale;
    };
    // A new entry starts out marked as used, so this paint's prune() keeps it. The reference
    // returned holds until the entry is pruned or the caches are cleared.
    Layout& l = layouts_[key];
    l.lines = wrap_text(t.text, t.wrap, measure);
    return l.lines;
}

void Painter::place_text(const TextItem& t, const Letterbox& box, Placed& out) {
    const int size = Fonts::pixel_size(t.font, box.scale);
    TTF_Font* font = fonts_.at(t.font, size);
    if (!font) return;
    const std::vector<std::string>& lines = layout(font, t, size, box.scale);
    const int skip = TTF_FontLineSkip(font);
    // Face, size and colour settle how a line looks, so equal lines in different items share one
    // texture.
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
                out.blits.push_back({l->texture,
                                     static_cast<int>(std::floor(left)),
                                     static_cast<int>(std::floor(y)),
                                     l->w,
                                     l->h,
                                     {}});
            }
        }
        // Empty lines come here too, so a blank line in the text still takes up its height.
        y += static_cast<float>(skip);
    }
}

const Painter::Line* Painter::line(TTF_Font* font, const std::string& key, const std::string& text,
                                   Color c) {
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.used = true;
        return it->second.texture ? &it->second : nullptr;
    }
    // The entry is made before rendering, so a failure stays behind as a null texture and is not
    // tried again in each paint while the line remains on screen.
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
