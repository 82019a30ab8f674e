// Keys on the desktop. Tab and Shift+Tab move a focus through the screen's controls in reading
// order; Enter or Space press the focused one; Space with nothing focused presses the circle
// and Esc the way back, where the screen has them (Esc never presses the exit). A press is a
// finger's quick tap on the control, so held controls and every delay behave as under a
// finger. The focus ring is the desktop's own, drawn over the picture, never in the draw list.
#pragma once

#include <string>

#include "platform/access.h"
#include "platform/sdl/painter.h"
#include "platform/world.h"

struct SDL_Renderer;
struct SDL_KeyboardEvent;

namespace ronda::sdl {

class Keyboard {
  public:
    // The screen as the app describes it now. A new screen (or a restart) starts with no
    // focus; on the same screen the focus stays on its control while that is there.
    // Returns whether the ring moved.
    bool follow(const AccessView& view);
    // Returns whether the ring moved.
    bool key(const SDL_KeyboardEvent& e, World& world);
    // Draws the ring around the focused control, if any, inside the letterbox.
    void draw_ring(SDL_Renderer* renderer, const Letterbox& box) const;
    // The output pixels the ring covers; empty with nothing focused.
    Region ring_bounds(const Letterbox& box) const;

  private:
    const AccessItem* focused() const;
    const AccessItem* with_key(AccessKey k) const;
    void move(int step);

    AccessView view_;
    std::string focus_;  // the focused control's kind; empty: none
};

}  // namespace ronda::sdl
