#include "platform/world.h"

#include "platform/trace.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ronda {

float Path::length() const {
    float len = 0;
    for (size_t i = 1; i < points.size(); ++i)
        len += std::hypot(points[i].first - points[i - 1].first,
                          points[i].second - points[i - 1].second);
    return len;
}

std::pair<float, float> Path::at(float distance) const {
    if (points.empty()) return {0, 0};
    for (size_t i = 1; i < points.size(); ++i) {
        auto [x0, y0] = points[i - 1];
        auto [x1, y1] = points[i];
        float seg = std::hypot(x1 - x0, y1 - y0);
        if (distance <= seg && seg > 0) {
            float t = distance / seg;
            return {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t};
        }
        distance -= seg;
    }
    return points.back();
}

void Object::start_path(const Path* p, float speed) {
    path_ = p;
    path_speed_ = speed;
    path_pos_ = 0;
    origin_x_ = box.x;
    origin_y_ = box.y;
}

void Registry::add_kind(std::string_view kind, Factory f) {
    kinds_.emplace_back(std::string(kind), std::move(f));
}

void Registry::add_screen(ScreenDef s) {
    screens_.push_back(std::move(s));
}

std::unique_ptr<Object> Registry::make(std::string_view kind) const {
    for (auto& [k, f] : kinds_)
        if (k == kind) return f();
    throw std::logic_error("unknown object kind: " + std::string(kind));
}

const ScreenDef* Registry::screen(std::string_view name) const {
    for (auto& s : screens_)
        if (s.name == name) return &s;
    return nullptr;
}

World::World(const Registry& reg, Services& svc, Globals& g, Trace* trace)
    : reg_(reg), svc_(svc), globals_(g), trace_(trace) {}

World::~World() = default;

void World::start(std::string_view screen) {
    if (trace_) trace_->set_frame(frame_no_ + 1);
    enter(screen);
}

void World::enter(std::string_view name) {
    const ScreenDef* def = reg_.screen(name);
    if (!def) throw std::logic_error("unknown screen: " + std::string(name));
    objects_.clear();  // pending timers go with their objects
    screen_ = std::string(def->name);
    ++entered_;
    if (trace_) trace_->screen(screen_);
    // Create every object first, then run the creation handlers, so a handler sees the
    // whole screen it stands on.
    size_t first = objects_.size();
    const float extra = canvas_h_ - kMinCanvasHeight;
    for (auto& p : def->placements) {
        auto o = reg_.make(p.kind);
        o->box = p.box;
        o->anchor_ = p.anchor;
        o->grow_ = p.grow;
        o->box.y += p.anchor * extra;
        o->box.h += p.grow * extra;
        objects_.push_back(std::move(o));
    }
    for (size_t i = first; i < objects_.size(); ++i) objects_[i]->on_create(*this);
}

void World::set_canvas_height(float h) {
    h = std::max(h, static_cast<float>(kMinCanvasHeight));
    const float d = h - canvas_h_;
    canvas_h_ = h;
    if (d == 0) return;
    for (auto& o : objects_) {
        o->box.y += o->anchor_ * d;
        o->origin_y_ += o->anchor_ * d;  // a walking arrow keeps its place on its path
        o->box.h += o->grow_ * d;
    }
}

void World::go_to(std::string_view screen) {
    if (request_ == Request::exit) return;
    if (!reg_.screen(screen)) throw std::logic_error("unknown screen: " + std::string(screen));
    request_ = Request::go;
    request_screen_ = std::string(screen);
}

void World::restart() {
    if (request_ == Request::exit) return;
    request_ = Request::restart;
    request_screen_ = screen_;
}

void World::end_app() {
    request_ = Request::exit;
}

void World::play(Sound s) {
    events_.sounds.push_back(s);
    if (trace_) trace_->sound(s);
    svc_.audio.play(s);
}

void World::open_link(const std::string& url) {
    if (trace_) trace_->url(url);
    svc_.links.open(url);
}

int World::count(std::string_view kind) const {
    return static_cast<int>(std::count_if(objects_.begin(), objects_.end(),
                                          [&](auto& o) { return o->alive_ && o->kind() == kind; }));
}

Object* World::the(std::string_view kind) {
    Object* found = nullptr;
    for (auto& o : objects_) {
        if (!o->alive_ || o->kind() != kind) continue;
        if (found) return nullptr;
        found = o.get();
    }
    return found;
}

Object* World::first(std::string_view kind) {
    for (auto& o : objects_)
        if (o->alive_ && o->kind() == kind) return o.get();
    return nullptr;
}

Object& World::spawn(std::string_view kind, float x, float y) {
    auto o = reg_.make(kind);
    o->box.x = x;
    o->box.y = y;
    Object& ref = *o;
    objects_.push_back(std::move(o));
    ref.on_create(*this);
    return ref;
}

void World::remove(Object& o) {
    o.alive_ = false;
}

void World::sweep() {
    std::erase_if(objects_, [](auto& o) { return !o->alive_; });
}

void World::touch_down(float x, float y) {
    touch_queue_.push_back({TouchEvent::down, x, y});
}
void World::touch_move(float x, float y) {
    touch_queue_.push_back({TouchEvent::move, x, y});
}
void World::touch_up() {
    touch_queue_.push_back({TouchEvent::up, 0, 0});
}

void World::apply_request() {
    Request r = request_;
    request_ = Request::none;
    if (r == Request::exit) {
        objects_.clear();
        ended_ = true;
        if (trace_) trace_->exit();
    } else if (r != Request::none) {
        // The new screen's objects exist from now on; its first frame is the next one.
        if (trace_) trace_->set_frame(frame_no_ + 1);
        enter(request_screen_);
    }
}

bool World::frame() {
    if (ended_) return false;
    ++frame_no_;
    events_ = FrameEvents{};
    // A change another copy of the app kept from being stored is tried again, never waited for.
    svc_.storage.settle();
    if (trace_) trace_->set_frame(frame_no_);

    // Touch events queued since the last frame. A release that follows a press in the same
    // batch waits for the next frame so a quick tap still is down for one frame.
    bool pressed = false;
    size_t used = 0;
    for (; used < touch_queue_.size(); ++used) {
        auto& e = touch_queue_[used];
        if (e.kind == TouchEvent::up) {
            if (pressed) break;
            touch_is_down_ = false;
        } else {
            if (e.kind == TouchEvent::down) {
                // One new touch per frame; a down while one is down (a second finger)
                // takes over from it.
                if (pressed) break;
                pressed = true;
                touch_is_down_ = true;
            }
            if (!touch_is_down_) continue;
            touch_x_ = e.x;
            touch_y_ = e.y;
        }
    }
    touch_queue_.erase(touch_queue_.begin(), touch_queue_.begin() + used);

    auto finish = [&] {
        apply_request();
        return !ended_;
    };

    // 1. Frame timers: count all down first, then run those that ran out, so a handler that
    // sets another object's timer never has it counted in the same frame.
    std::vector<Object*> due;
    for (auto& o : objects_) {
        if (o->timer > 0 && --o->timer == 0) due.push_back(o.get());
    }
    for (Object* o : due) {
        if (!o->alive_) continue;
        o->on_timer(*this);
        if (pending()) return finish();
    }
    sweep();

    // 2. Touches.
    if (touch_is_down_) {
        // Index loop: handlers may spawn, which grows the vector.
        for (size_t i = 0; i < objects_.size(); ++i) {
            Object* o = objects_[i].get();
            if (!o->alive_ || !o->visible || !o->box.contains(touch_x_, touch_y_)) continue;
            if (pressed) o->on_press(*this);
            if (pending()) return finish();
            if (o->alive_) o->on_held(*this);
            if (pending()) return finish();
        }
        sweep();
    }

    // 3. Every-frame steps.
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i].get();
        if (!o->alive_) continue;
        o->on_step(*this);
        if (pending()) return finish();
    }
    sweep();

    // 4. Path motion.
    for (auto& o : objects_) {
        if (!o->path_) continue;
        float len = o->path_->length();
        o->path_pos_ += o->path_speed_;
        if (len > 0)
            while (o->path_pos_ >= len) o->path_pos_ -= len;
        auto [dx, dy] = o->path_->at(o->path_pos_);
        o->box.x = o->origin_x_ + dx;
        o->box.y = o->origin_y_ + dy;
    }

    // 5. Drawing.
    draw();
    return true;
}

void World::draw() {
    draw_.items.clear();
    drawn_entry_ = entered_;
    draw_.background = palette::paper;
    Canvas canvas(draw_);
    // Control images first, then the controllers' texts and icons over them.
    for (auto& o : objects_)
        if (o->visible && !o->sprite.empty())
            canvas.image(o->sprite, o->box.x, o->box.y, o->box.w, o->box.h);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->on_draw(*this, canvas);
}

}  // namespace ronda
