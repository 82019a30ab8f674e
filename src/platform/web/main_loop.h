// The browser's frame loop. requestAnimationFrame only says when the page may draw; the
// logic runs at exactly 30 frames a second on the FrameClock's integer accumulator, so a
// round lasts its seconds at any refresh rate. A hidden page gets no animation frames: on
// its return the missed frames run at once, so a round that went on meanwhile ends on time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/loop.h"
#include "platform/web/painter.h"
#include "platform/web/services.h"
#include "platform/world.h"

namespace ronda::web {

class MainLoop {
  public:
    // Longer than the longest round, so any round still ends in its second; a longer gap (a
    // phone left in a pocket) is not worth replaying frame by frame.
    static constexpr int kMaxCatchUp = kFramesPerSecond * 60 * 6;

    struct Hooks {
        std::function<void()> after_frame;  // after every frame, before the next one runs
        std::function<void()> after_tick;   // after the frames of one animation frame ran
        std::function<void()> ended;        // the app ended; no frame runs after this
    };

    MainLoop(World& world, WebAudio& audio, Hooks hooks)
        : world_(world), audio_(audio), hooks_(std::move(hooks)) {}

    // Runs the first frame and paints it now, then keeps time from the animation frames.
    void start(double now_ms);
    // Paints the picture on screen whole again (see Painter::paint_whole).
    void paint_whole() { painter_.paint_whole(); }

  private:
    static int on_animation_frame(double now_ms, void* self);
    bool tick(double now_ms);
    bool run_frames(int n);

    World& world_;
    WebAudio& audio_;
    Hooks hooks_;
    Painter painter_;
    FrameClock clock_;
    std::int64_t last_ns_ = 0;
};

}  // namespace ronda::web
