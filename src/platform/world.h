// The runtime: screens of objects, one touch, frame timers, paths and the fixed frame order
//   1. frame timers   2. touches (on press, while held)   3. every-frame steps
//   4. path motion    5. drawing (sprites, then draw handlers)
// A screen change, restart or exit asked for by a handler lets that handler finish, then ends
// the phase and skips the rest of the frame, so no every-frame step of the old screen runs
// again. The change is applied there and then: the old objects go with their pending timers,
// the new ones are created, and the next frame is the new screen's first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/services.h"

namespace ronda {

class World;
class Trace;
struct Globals;  // the app's own global state; the platform only carries it

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A polyline relative to the object's start; the object walks it and starts over at the end.
struct Path {
    std::vector<std::pair<float, float>> points;
    float length() const;
    std::pair<float, float> at(float distance) const;
};

class Object {
  public:
    explicit Object(std::string_view kind) : kind_(kind) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void on_create(World&) {}
    virtual void on_timer(World&) {}
    virtual void on_press(World&) {}
    virtual void on_held(World&) {}
    virtual void on_step(World&) {}
    virtual void on_draw(World&, Canvas&) {}

    std::string_view kind() const { return kind_; }
    bool alive() const { return alive_; }

    Rect box;            // position and size in canvas units; an empty box takes no touches
    std::string sprite;  // image drawn at box before the draw handlers; empty: none
    bool visible = true;
    int timer = 0;  // frames until on_timer; 0: idle

    void set_timer(int frames) { timer = frames; }
    void start_path(const Path* p, float speed);

  private:
    friend class World;
    std::string_view kind_;
    bool alive_ = true;
    float anchor_ = 0, grow_ = 0;  // from its placement: how it follows the canvas's height
    const Path* path_ = nullptr;
    float path_speed_ = 0, path_pos_ = 0, origin_x_ = 0, origin_y_ = 0;
};

// A box as it stands on the shortest canvas (640 high), and how it takes a taller one: its
// top moves down by `anchor` and its height grows by `grow` times the extra height. So 0 keeps
// it at the top, 1 keeps it at the same distance from the bottom.
struct Placement {
    std::string_view kind;
    Rect box;
    float anchor = 0, grow = 0;
};

struct ScreenDef {
    std::string_view name;
    std::vector<Placement> placements;
};

using Factory = std::function<std::unique_ptr<Object>()>;

// Which kinds exist and what stands on each screen. Supplied by the app, not the platform.
class Registry {
  public:
    void add_kind(std::string_view kind, Factory f);
    void add_screen(ScreenDef s);
    std::unique_ptr<Object> make(std::string_view kind) const;
    const ScreenDef* screen(std::string_view name) const;
    const std::vector<ScreenDef>& screens() const { return screens_; }

  private:
    std::vector<std::pair<std::string, Factory>> kinds_;
    std::vector<ScreenDef> screens_;
};

// The sounds of the last frame, for tests; screens, links and the exit go to the Trace.
struct FrameEvents {
    std::vector<Sound> sounds;
};

class World {
  public:
    World(const Registry& reg, Services& svc, Globals& g, Trace* trace = nullptr);
    ~World();

    // Enter the first screen: its objects are created now, its first frame is the next one.
    void start(std::string_view screen);
    // Run one frame; returns false once the app has ended.
    bool frame();

    // The canvas's height in units (its width is always kCanvasWidth). Changing it (the
    // display was resized or turned) moves the placed objects where their placements put them
    // on the new height, in place: nothing is created again, no timer or state is touched.
    void set_canvas_height(float h);
    float canvas_height() const { return canvas_h_; }
    // How the backend measures text; handlers place text by it.
    void set_metrics(const TextMetrics* m) { metrics_ = m ? m : &builtin_metrics(); }
    const TextMetrics& metrics() const { return *metrics_; }

    // Touch input from the backend, in canvas units; takes effect in the next frame. A press
    // and release between two frames still counts as a one-frame touch.
    void touch_down(float x, float y);
    void touch_move(float x, float y);
    void touch_up();

    // --- for handlers ---
    Globals& globals() { return globals_; }
    Services& services() { return svc_; }
    void go_to(std::string_view screen);
    void restart();
    void end_app();
    void play(Sound s);
    void open_link(const std::string& url);

    int count(std::string_view kind) const;
    Object* the(std::string_view kind);  // the one instance, or null when none or several
    Object* first(std::string_view kind);
    template <class T>
    T* the() {
        return static_cast<T*>(the(T::kKind));
    }
    Object& spawn(std::string_view kind, float x, float y);
    void remove(Object& o);
    template <class F>
    void for_each(std::string_view kind, F f) {
        for (auto& o : objects_)
            if (o->alive_ && o->kind() == kind) f(*o);
    }

    // --- for backends and tests ---
    const DrawList& draw_list() const { return draw_; }
    const FrameEvents& events() const { return events_; }
    std::string_view screen_name() const { return screen_; }
    long screens_entered() const { return entered_; }  // restarts count as entries too
    // The entry whose picture the draw list holds: a frame that changes screens ends before
    // drawing, so until the next frame the list still shows the screen that was left.
    long drawn_entry() const { return drawn_entry_; }
    long frame_number() const { return frame_no_; }  // frames run so far
    bool ended() const { return ended_; }
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

  private:
    enum class Request { none, go, restart, exit };
    void enter(std::string_view screen);
    bool pending() const { return request_ != Request::none; }
    void apply_request();
    void sweep();
    void draw();

    const Registry& reg_;
    Services& svc_;
    Globals& globals_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::string screen_;
    Request request_ = Request::none;
    std::string request_screen_;
    DrawList draw_;
    FrameEvents events_;
    long frame_no_ = 0;
    long entered_ = 0, drawn_entry_ = 0;
    bool ended_ = false;
    float canvas_h_ = kMinCanvasHeight;
    const TextMetrics* metrics_ = &builtin_metrics();
    Trace* trace_;

    struct TouchEvent {
        enum Kind { down, move, up } kind;
        float x, y;
    };
    std::vector<TouchEvent> touch_queue_;
    bool touch_is_down_ = false;
    float touch_x_ = 0, touch_y_ = 0;
};

}  // namespace ronda
