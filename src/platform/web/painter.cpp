/*
 * Decides how much of the canvas a new draw list makes stale and repaints that much. A paint first
 * works out every item's bounds, compares them and the items with those of the list shown before,
 * and then draws either everything or the items touching each damaged region. Text goes through a
 * cache of wrapped lines and widths, which both the bounds and the drawing read, so the two agree
 * on where lines fall. The page measures and draws with whatever font was set last, so the font is
 * set before each group of such calls.
 */
#include "platform/web/painter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/web/js.h"

namespace ronda::web {
namespace {

// Antialiased edges reach into the next device pixel.
constexpr float kEdge = 1;
// Glyphs may reach past their advance and line box (accents, descenders, overhangs): a share of
// the font's size on every side covers them.
constexpr float kGlyphReach = 0.3f;

}  // namespace

float PageMetrics::width(Font f, std::string_view text) const {
    // One map per font, since the key holds only the text.
    auto& known = widths_[f == Font::font0 ? 0 : 1];
    std::string key(text);
    if (auto it = known.find(key); it != known.end()) return it->second;
    ronda_js_font(f == Font::font0 ? 0 : 1);
    if (known.size() > 512) known.clear();  // the counts of long rounds, bank entries
    return known[key] = static_cast<float>(ronda_js_measure(text.data(), text.size()));
}

float PageMetrics::line_height(Font f) const {
    ronda_js_font(f == Font::font0 ? 0 : 1);
    return static_cast<float>(ronda_js_line_height());
}

bool Painter::paint_if_needed(const DrawList& list, float canvas_h) {
    const bool dirty = ronda_js_take_dirty() != 0;
    // A new size or pixel ratio measures and rasterises anew.
    if (dirty) layouts_.clear();
    // painted_ is tested because an empty first list would equal the default shown_ and the
    // background would not be painted.
    if (painted_ && !dirty && list == shown_ && canvas_h == shown_h_) return false;
    // Trimmed here, before this paint asks for a layout, and not inside layout(), whose returned
    // references must stay valid while in use.
    if (layouts_.size() > 512) layouts_.clear();  // the counts of long rounds, bank entries

    std::vector<Region> bounds;
    bounds.reserve(list.items.size());
    // Needed for a full paint too: the next comparison starts from these bounds.
    for (const DrawItem& item : list.items) bounds.push_back(this->bounds(item));
    Damage d;
    if (!painted_ || dirty || canvas_h != shown_h_)
        d.full = true;
    else
        d = damage(shown_, shown_bounds_, list, bounds, Region{0, 0, kCanvasWidth, canvas_h});
    // Recorded before the early return below, so a list that differs without damaging anything
    // still becomes the one to compare with.
    shown_ = list;
    shown_bounds_ = std::move(bounds);
    shown_h_ = canvas_h;
    painted_ = true;
    if (d.none()) return false;

    const Color bg = list.background;
    ronda_js_begin(bg.r, bg.g, bg.b, d.full ? 1 : 0);
    if (d.full) {
        for (const DrawItem& item : list.items) draw(item);
    } else {
        for (const Region& r : d.regions) {
            ronda_js_clip(r.x0, r.y0, r.x1, r.y1, bg.r, bg.g, bg.b);
            // Clipping has cleared the region, so unchanged items that touch it must be drawn
            // again as well, in list order to keep the overlaps right. shown_bounds_ now belongs
            // to this list, so index k matches. An item touching two regions is drawn once in
            // each.
            for (size_t k = 0; k < list.items.size(); ++k)
                if (overlaps(shown_bounds_[k], r)) draw(list.items[k]);
            ronda_js_unclip();
        }
    }
    ronda_js_end();
    return true;
}

void Painter::paint_whole() {
    const Color bg = shown_.background;
    ronda_js_begin(bg.r, bg.g, bg.b, 1);
    for (const DrawItem& item : shown_.items) draw(item);
}

const Painter::Layout& Painter::layout(const TextItem& t) {
    // The wrap width by its bits: exact, and no number to write on every frame.
    std::uint32_t wrap_bits = 0;
    if (t.wrap) std::memcpy(&wrap_bits, &*t.wrap, sizeof wrap_bits);
    // The text comes last, so slashes inside it cannot blur the fields. "-" keeps unwrapped text
    // apart from a wrap width of 0, whose bits are also 0.
    std::string key = std::to_string(static_cast<int>(t.font)) + "/" +
                      (t.wrap ? std::to_string(wrap_bits) : std::string("-")) + "/" + t.text;
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    ronda_js_font(t.font == Font::font0 ? 0 : 1);
    // Lines break by the browser's own widths for this face, in canvas units.
    auto measure = [](std::string_view s) {
        return static_cast<float>(ronda_js_measure(s.data(), s.size()));
    };
    Layout l;
    l.lines = wrap_text(t.text, t.wrap, measure);
    // widths runs parallel to lines; an empty line gets 0 without asking the page.
    for (const std::string& s : l.lines) l.widths.push_back(s.empty() ? 0 : measure(s));
    l.ascent = static_cast<float>(ronda_js_ascent());
    l.skip = static_cast<float>(ronda_js_line_height());
    return layouts_.emplace(std::move(key), std::move(l)).first->second;
}

Region Painter::bounds(const DrawItem& item) {
    if (auto* t = std::get_if<TextItem>(&item)) {
        const Layout& l = layout(*t);
        // At a font size of 20 this is 0.3 * 20 + 1 = 7 units on every side.
        const float reach = kGlyphReach * static_cast<float>(font_size(t->font)) + kEdge;
        Region out;
        float top = t->y;
        for (size_t k = 0; k < l.lines.size(); ++k, top += l.skip) {
            if (l.lines[k].empty()) continue;
            // Centred text has its anchor in the middle: x 100 and a width of 40 start at 80. An
            // empty line adds no area but still moves top down.
            const float left = t->align == Align::center ? t->x - l.widths[k] / 2 : t->x;
            out = united(out, Region{left - reach, top - reach, left + l.widths[k] + reach,
                                     top + l.skip + reach});
        }
        return out;
    }
    if (auto* im = std::get_if<ImageItem>(&item))
        return {im->x - kEdge, im->y - kEdge, im->x + im->w + kEdge, im->y + im->h + kEdge};
    // The corners may come in any order; draw() sorts them the same way.
    if (auto* r = std::get_if<RectItem>(&item))
        return {std::min(r->x0, r->x1) - kEdge, std::min(r->y0, r->y1) - kEdge,
                std::max(r->x0, r->x1) + kEdge, std::max(r->y0, r->y1) + kEdge};
    return {};
}

void Painter::draw(const DrawItem& item) {
    if (auto* t = std::get_if<TextItem>(&item)) {
        const Layout& l = layout(*t);
        // A layout found in the cache sets no font, and the item before may have used the other
        // one.
        ronda_js_font(t->font == Font::font0 ? 0 : 1);
        // The anchor is the top of the line; text sits on a baseline.
        double y = t->y + l.ascent;
        for (const std::string& line : l.lines) {
            if (!line.empty())
                ronda_js_text(line.data(), line.size(), t->x, y, t->align == Align::center,
                              t->color.r, t->color.g, t->color.b);
            y += l.skip;
        }
    } else if (auto* im = std::get_if<ImageItem>(&item)) {
        // The result can be ignored: an image still loading marks the picture dirty when it
        // arrives, and the next paint is then a full one.
        ronda_js_image(im->name.data(), im->name.size(), im->x, im->y, im->w, im->h);
    } else if (auto* r = std::get_if<RectItem>(&item)) {
        ronda_js_rect(std::min(r->x0, r->x1), std::min(r->y0, r->y1), std::max(r->x0, r->x1),
                      std::max(r->y0, r->y1), r->color.r, r->color.g, r->color.b);
    }
}

}  // namespace ronda::web
