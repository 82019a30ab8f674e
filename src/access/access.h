// What the app tells screen readers and keyboards. Everything comes from what the app already
// has: the objects on the screen and their boxes, the draw list (a control's name is the text
// drawn on it), the globals and the play screen's state, plus one table of names for what is
// drawn as an image only ("Rate the app", "Team 3 plus"), for the screens and for the lines a
// player hears. No screen is described twice.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/access.h"
#include "platform/world.h"

namespace ronda::access {

// Follows the app frame by frame: call observe() after every frame, so that no sound and no
// change of a count is missed when several frames run between two paints.
class Narrator {
  public:
    void observe(World& w);

    // The lines a player should hear, noted since the last call, oldest first: the screen
    // entered, the entry when revealed, the count at 30, 10 and 5 seconds and at 0, the
    // buzzer, a changed score, the panel switched, the round time changed.
    std::vector<std::string> take_said();

    // The screen as the last drawn frame shows it. Right after a change of screen, until the
    // new screen has been drawn, it holds the new title and no items.
    const AccessView& view() const { return view_; }

  private:
    void say(std::string line) { said_.push_back(std::move(line)); }

    AccessView view_;
    std::vector<std::string> said_;
    bool seen_ = false;
    long entry_ = 0;
    int mostrar_ = 0, n_ = 0;
    double tiempo_ = 0;
    std::optional<double> round_time_;
    std::array<long, 6> e_{};
};

// The view as one JSON object: {"lang","title","entry","canvas":[W,H],"items":[...]}, each
// item {"kind","name","x","y","w","h"} for a control (with "key":"back"|"circle" and "lang"
// where they apply) or {"text","x","y","h"} for a text, lines split by "\n".
std::string view_json(const AccessView& v);

}  // namespace ronda::access
