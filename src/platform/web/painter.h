// Turns a draw list into canvas 2D calls on the page. The canvas keeps what was painted: each
// paint compares the list with the one on screen and repaints only the regions whose items
// changed (platform/damage.h), clipped to them, with every item that touches them, in order.
// A list equal to the last paints nothing; the page can still ask for a full paint (a resize,
// an image that arrived).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/damage.h"

namespace ronda::web {

// The page's own fonts measure the app's texts, in canvas units. The same few labels are
// measured every frame, and a width in canvas units does not change with the pixel ratio, so
// widths are kept.
class PageMetrics : public TextMetrics {
  public:
    float width(Font f, std::string_view text) const override;
    float line_height(Font f) const override;

  private:
    mutable std::unordered_map<std::string, float> widths_[2];
};

class Painter {
  public:
    // Returns whether it painted anything. canvas_h: the canvas's height in units.
    bool paint_if_needed(const DrawList& list, float canvas_h);
    // Paints the list on screen whole, over whatever the canvas holds: what the kept picture
    // must equal (the page's tests hold one against the other).
    void paint_whole();

  private:
    struct Layout {  // a text's lines as the page's face breaks them
        std::vector<std::string> lines;
        std::vector<float> widths;
        float ascent = 0, skip = 0;
    };
    const Layout& layout(const TextItem& t);
    Region bounds(const DrawItem& item);
    void draw(const DrawItem& item);

    DrawList shown_;
    std::vector<Region> shown_bounds_;
    float shown_h_ = 0;
    bool painted_ = false;
    std::unordered_map<std::string, Layout> layouts_;
};

}  // namespace ronda::web
