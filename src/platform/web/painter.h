// Turns a draw list into canvas 2D calls on the page. It paints only when the list differs
// from the one on screen, or when the page asks (a resize, an image that arrived), so a menu
// left open costs nothing between changes.
#pragma once

#include "platform/canvas.h"

namespace ronda::web {

// The page's own fonts measure the app's texts, in canvas units.
class PageMetrics : public TextMetrics {
  public:
    float width(Font f, std::string_view text) const override;
    float line_height(Font f) const override;
};

class Painter {
  public:
    // Returns whether it painted.
    bool paint_if_needed(const DrawList& list);

  private:
    void paint(const DrawList& list);
    void text(const TextItem& t);

    DrawList shown_;
    bool painted_ = false;
};

}  // namespace ronda::web
