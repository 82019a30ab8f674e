#include "platform/web/main_loop.h"

#include <emscripten/html5.h>

#include "platform/web/js.h"

#include <algorithm>
#include <cmath>

namespace ronda::web {
namespace {

std::int64_t to_ns(double ms) {
    return std::llround(ms * 1e6);
}

}  // namespace

void MainLoop::start(double now_ms) {
    last_ns_ = to_ns(now_ms);
    if (!run_frames(1)) return;
    painter_.paint_if_needed(world_.draw_list(), world_.canvas_height());
    if (hooks_.after_tick) hooks_.after_tick();
    emscripten_request_animation_frame_loop(&MainLoop::on_animation_frame, this);
}

int MainLoop::on_animation_frame(double now_ms, void* self) {
    return static_cast<MainLoop*>(self)->tick(now_ms) ? EM_TRUE : EM_FALSE;
}

bool MainLoop::tick(double now_ms) {
    // Differences of whole nanoseconds of one time line: nothing is lost from tick to tick.
    const std::int64_t now = to_ns(now_ms);
    const std::int64_t elapsed = now - last_ns_;
    last_ns_ = std::max(last_ns_, now);
    if (!run_frames(clock_.advance(elapsed, kMaxCatchUp))) return false;
    painter_.paint_if_needed(world_.draw_list(), world_.canvas_height());
    if (hooks_.after_tick) hooks_.after_tick();
    return true;
}

bool MainLoop::run_frames(int n) {
    // A resize or a turn of the phone: the screen is laid out again in place, before the
    // frames that draw it; nothing is created again and no count or timer is touched.
    if (const auto h = static_cast<float>(ronda_js_canvas_height()); h != world_.canvas_height())
        world_.set_canvas_height(h);
    bool alive = true;
    for (int k = 0; k < n && alive; ++k) {
        alive = world_.frame();
        audio_.frame_done();
        if (hooks_.after_frame) hooks_.after_frame();
    }
    audio_.flush();
    if (!alive && hooks_.ended) hooks_.ended();
    return alive;
}

}  // namespace ronda::web
