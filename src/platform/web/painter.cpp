#include "platform/web/painter.h"

#include <algorithm>

#include "platform/web/js.h"

namespace ronda::web {

float PageMetrics::width(Font f, std::string_view text) const {
    ronda_js_font(f == Font::font0 ? 0 : 1);
    return static_cast<float>(ronda_js_measure(text.data(), text.size()));
}

float PageMetrics::line_height(Font f) const {
    ronda_js_font(f == Font::font0 ? 0 : 1);
    return static_cast<float>(ronda_js_line_height());
}

bool Painter::paint_if_needed(const DrawList& list) {
    const bool dirty = ronda_js_take_dirty() != 0;
    if (painted_ && !dirty && list == shown_) return false;
    paint(list);
    shown_ = list;
    painted_ = true;
    return true;
}

void Painter::paint(const DrawList& list) {
    ronda_js_begin(list.background.r, list.background.g, list.background.b);
    for (const DrawItem& item : list.items) {
        if (auto* t = std::get_if<TextItem>(&item)) {
            text(*t);
        } else if (auto* im = std::get_if<ImageItem>(&item)) {
            ronda_js_image(im->name.data(), im->name.size(), im->x, im->y, im->w, im->h);
        } else if (auto* r = std::get_if<RectItem>(&item)) {
            ronda_js_rect(std::min(r->x0, r->x1), std::min(r->y0, r->y1), std::max(r->x0, r->x1),
                          std::max(r->y0, r->y1), r->color.r, r->color.g, r->color.b);
        }
    }
    ronda_js_end();
}

void Painter::text(const TextItem& t) {
    ronda_js_font(t.font == Font::font0 ? 0 : 1);
    // Lines break by the browser's own widths for this face, in canvas units.
    auto measure = [](std::string_view s) {
        return static_cast<float>(ronda_js_measure(s.data(), s.size()));
    };
    const double skip = ronda_js_line_height();
    double y =
        t.y + ronda_js_ascent();  // the anchor is the top of the line; text sits on a baseline
    for (const std::string& line : wrap_text(t.text, t.wrap, measure)) {
        if (!line.empty())
            ronda_js_text(line.data(), line.size(), t.x, y, t.align == Align::center, t.color.r,
                          t.color.g, t.color.b);
        y += skip;
    }
}

}  // namespace ronda::web
