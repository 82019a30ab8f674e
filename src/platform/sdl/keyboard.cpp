/*
 * Keeps the latest description of the screen and a focus on one of its controls, turns key presses
 * into presses on those controls, and draws the ring. The focus is stored as the control's kind,
 * not as a pointer, because follow() replaces the whole view; focused() looks the item up again
 * each time. A control that moves therefore keeps its focus, and one that disappears loses it.
 */
#include "platform/sdl/keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ronda::sdl {

bool Keyboard::follow(const AccessView& view) {
    const AccessItem* before = focused();
    // The box is copied because the pointer leads into the old view, which is overwritten below.
    const Rect was = before ? before->box : Rect{};
    const bool had = before != nullptr;
    if (view.entry != view_.entry) focus_.clear();
    view_ = view;
    const AccessItem* now = focused();
    if (!now) focus_.clear();
    // The ring appeared or vanished; otherwise it moved only if the focused box changed.
    if (had != (now != nullptr)) return true;
    return now && (now->box.x != was.x || now->box.y != was.y || now->box.w != was.w ||
                   now->box.h != was.h);
}

const AccessItem* Keyboard::focused() const {
    if (focus_.empty()) return nullptr;
    for (auto& it : view_.items)
        if (it.kind == focus_) return &it;
    return nullptr;
}

const AccessItem* Keyboard::with_key(AccessKey k) const {
    for (auto& it : view_.items)
        if (it.control() && it.key == k) return &it;
    return nullptr;
}

void Keyboard::move(int step) {
    std::vector<const AccessItem*> controls;
    for (auto& it : view_.items)
        if (it.control()) controls.push_back(&it);
    if (controls.empty()) return;
    const int n = static_cast<int>(controls.size());
    // Stays -1 when nothing is focused, which the choice of the next control relies on.
    int at = -1;
    for (int k = 0; k < n; ++k)
        if (controls[k]->kind == focus_) at = k;
    // From no focus, Tab starts at the first control and Shift+Tab at the last.
    int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    focus_ = controls[next]->kind;
}

bool Keyboard::key(const SDL_KeyboardEvent& e, World& world) {
    // Auto-repeat is dropped, so a key held down presses once. Shift is not in the mask, as
    // Shift+Tab needs it.
    if (e.repeat || (e.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return false;
    switch (e.keysym.sym) {
        case SDLK_TAB:
            move(e.keysym.mod & KMOD_SHIFT ? -1 : 1);
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (const AccessItem* f = focused()) {
                press(world, *f);
            } else if (e.keysym.sym == SDLK_SPACE) {
                if (const AccessItem* c = with_key(AccessKey::circle)) press(world, *c);
            }
            // A press leaves the focus alone; if it changes the screen, the next follow() reports
            // the ring's move.
            return false;
        case SDLK_ESCAPE:
            if (const AccessItem* b = with_key(AccessKey::back)) press(world, *b);
            return false;
        default:
            return false;
    }
}

namespace {

// The ring's outer box and its thickness, in output pixels.
SDL_Rect ring_rect(const AccessItem& f, const Letterbox& box, int& t) {
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    // The thickness grows with the scale but never goes under 2 pixels: scale 1 gives 2, scale 2
    // gives 3.
    t = std::max(2, px(1.5f * box.scale));
    // The box grows by twice the thickness on each side, room for two bands outside the control.
    // At scale 1 a control 100 wide gets a ring 108 wide.
    return SDL_Rect{px(static_cast<float>(box.x) + f.box.x * box.scale) - 2 * t,
                    px(static_cast<float>(box.y) + f.box.y * box.scale) - 2 * t,
                    px(f.box.w * box.scale) + 4 * t, px(f.box.h * box.scale) + 4 * t};
}

}  // namespace

Region Keyboard::ring_bounds(const Letterbox& box) const {
    const AccessItem* f = focused();
    if (!f) return {};
    int t = 0;
    SDL_Rect r = ring_rect(*f, box, t);
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w),
            static_cast<float>(r.y + r.h)};
}

void Keyboard::draw_ring(SDL_Renderer* renderer, const Letterbox& box) const {
    const AccessItem* f = focused();
    if (!f) return;
    // A dark ring with a light band inside it, so it shows on the paper and on dark buttons.
    int t = 0;
    SDL_Rect r = ring_rect(*f, box, t);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    auto frame = [&](const SDL_Rect& o, int width, Color c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_Rect sides[4] = {{o.x, o.y, o.w, width},
                             {o.x, o.y + o.h - width, o.w, width},
                             {o.x, o.y, width, o.h},
                             {o.x + o.w - width, o.y, width, o.h}};
        SDL_RenderFillRects(renderer, sides, 4);
    };
    frame(r, t, palette::ink);
    // Starts one thickness further in, so its inner edge meets the control's own edge.
    frame(SDL_Rect{r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t}, t, palette::light);
}

}  // namespace ronda::sdl
