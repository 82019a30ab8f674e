// The desktop window and its main loop. The loop runs the logic at exactly 30 frames a
// second on the FrameClock, whatever the screen's refresh rate, and presents a picture only
// when the draw list changed or the window needs repainting, sleeping in between; so a menu
// left open costs next to nothing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/cue.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/images.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/services.h"
#include "platform/world.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace ronda::sdl {

struct DesktopOptions {
    // The window, in screen coordinates; 0: a phone's shape, as tall as the screen allows.
    int width = 0, height = 0;
    std::string asset_dir;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

class Desktop {
  public:
    // Starts SDL's video, opens the window and finds the fonts; null, with the reason on
    // standard error, when any of it fails.
    static std::unique_ptr<Desktop> open(const DesktopOptions& opt, Trace* trace);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The window's size in pixels when it opened: what the banner placement calls the display.
    int start_width_px() const { return start_w_; }
    int start_height_px() const { return start_h_; }
    HouseAds& ads() { return ads_; }

    struct Hooks {
        std::function<void()> after_frame;          // after every frame
        std::function<void()> after_first_present;  // once the window shows the app
        // The screen as the app describes it, for the keys and the window's title.
        std::function<const AccessView&()> access;
        // The window's size in pixels changed (a resize, a rotation): width, height.
        std::function<void(int, int)> display_changed;
    };
    enum class End { app, window };  // the app ended itself, or its window was closed
    // Runs frames until one of the two ends.
    End run(World& world, const Hooks& hooks);

  private:
    explicit Desktop(const DesktopOptions& opt, Trace* trace);
    void handle(const SDL_Event& e, World& world, bool& quit);
    void present(const DrawList& list);
    void paint_cue();  // the buzzer's cue over the picture, after the draw list
    void update_letterbox();
    void toggle_fullscreen();
    void set_icon();
    // Draws on the window's own surface, which keeps its pixels, so a frame paints and sends
    // only what changed; false when the window offers none.
    bool open_surface();
    void close_renderer();
    void follow(const AccessView& view);
    // Output pixels of a point in window coordinates (they differ on high-DPI screens).
    std::pair<float, float> to_pixels(float wx, float wy) const;
    enum class Touch { down, move, up };
    void touch_at(World& world, Touch kind, float px, float py);  // a point in output pixels

    DesktopOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Images> images_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<FontMetrics> metrics_;
    HouseAds ads_;
    Letterbox box_;
    int start_w_ = 0, start_h_ = 0;
    bool repaint_ = true;
    BuzzerCue cue_{false};
    bool cue_painted_ = false;  // the last picture presented holds the cue
    bool on_surface_ = false;           // painting on the window's surface, not a renderer's
    Region ring_shown_, banner_shown_;  // where the overlays lay when last painted

    // One touch at a time, from the mouse or from one finger; the other waits its turn.
    enum class Owner { none, mouse, finger, banner };
    Owner owner_ = Owner::none;
    long long finger_ = 0;
    bool first_presented_ = false;
    const Hooks* hooks_ = nullptr;  // while run() runs
    Keyboard keys_;
    std::string title_;
};

}  // namespace ronda::sdl
