// What a backend needs to mirror a screen for screen readers and keyboards, as plain data
// beside the draw list: the controls with their names and the screen's other texts in
// reading order, the screen's title, and the lines a player should hear. The app derives it
// from its objects and its draw list (src/access/); a backend only renders it.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace ronda {

// Which control a key presses when no control has the focus.
enum class AccessKey {
    none,
    back,    // Esc: the screen's way back (never the exit)
    circle,  // Space: the round's start and stop
};

struct AccessItem {
    std::string kind;  // a control's object kind; empty for a text
    std::string text;  // a control's name, or the text itself
    std::string lang;  // "es" or "en" where it differs from the screen's language, else empty
    Rect box;          // a text's box is one line high at its anchor; its width is unknown (0)
    AccessKey key = AccessKey::none;
    bool control() const { return !kind.empty(); }
    friend bool operator==(const AccessItem&, const AccessItem&) = default;
};

struct AccessView {
    std::string lang;               // "es" or "en"
    std::string title;              // the screen's name, in that language
    long entry = 0;                 // counts screens entered, restarts included
    float canvas_h = 0;             // the canvas's height in units; its width is kCanvasWidth
    std::vector<AccessItem> items;  // reading order: rows top to bottom, each left to right
    friend bool operator==(const AccessView&, const AccessView&) = default;
};

// A touch on a control, down in the next frame and up in the one after: what a finger's
// quick tap does, so held controls and every delay behave as they do under a finger.
inline void press(World& w, const AccessItem& control) {
    w.touch_down(control.box.cx(), control.box.cy());
    w.touch_up();
}

}  // namespace ronda
