#include "platform/sdl/desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/loop.h"
#include "platform/sdl/motion.h"

namespace ronda::sdl {

Desktop::Desktop(const DesktopOptions& opt, Trace* trace)
    : opt_(opt), ads_(trace), cue_(reduced_motion()) {}

namespace {

// A phone's shape (390 x 844, a common portrait phone) as tall as the usable area of the
// screen it opens on allows, leaving room for the title bar and a panel.
void first_window_size(int& w, int& h) {
    SDL_Rect usable{0, 0, 1366, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    h = std::max(kMinCanvasHeight / 4, usable.h - std::max(48, usable.h / 12));
    w = std::max(kCanvasWidth / 4, h * 390 / 844);
    if (w > usable.w) {  // a screen turned on its side
        w = usable.w;
        h = w * 844 / 390;
    }
}

}  // namespace

std::unique_ptr<Desktop> Desktop::open(const DesktopOptions& opt, Trace* trace) {
    std::unique_ptr<Desktop> d(new Desktop(opt, trace));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ronda: cannot start video: %s\n", SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing, and the app would run
    // on unseen; that is only wanted when asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (!asked || !std::strstr(asked, driver)) {
            std::fprintf(stderr,
                         "ronda: no display to open a window on (DISPLAY or WAYLAND_DISPLAY "
                         "unset, or the server not answering); SDL_VIDEODRIVER=offscreen runs "
                         "the app without one\n");
            return nullptr;
        }
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "ronda: cannot start SDL_ttf: %s\n", TTF_GetError());
        return nullptr;
    }
    d->fonts_ = std::make_unique<Fonts>();
    if (!d->fonts_->load()) return nullptr;
    if (std::string missing = d->fonts_->missing_glyphs(); !missing.empty())
        std::fprintf(stderr, "ronda: the fonts lack%s\n", missing.c_str());

    int width = opt.width, height = opt.height;
    if (width <= 0 || height <= 0) first_window_size(width, height);
    d->window_ = SDL_CreateWindow("Ronda", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window_) {
        std::fprintf(stderr, "ronda: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(d->window_, kCanvasWidth / 4, kMinCanvasHeight / 4);
    d->set_icon();
    // The window's own surface first: it keeps what was painted, so a frame that changes a
    // little paints and sends a little. A renderer (asked for by SDL_RENDER_DRIVER, or where
    // there is no surface) must get the whole picture every frame: the app keeps it in a
    // texture and copies it out. No vsync: the frame clock sets the pace, and a picture goes
    // up only when it changed.
    if (SDL_getenv("SDL_RENDER_DRIVER") || !d->open_surface()) {
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED);
        if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!d->renderer_) {
            std::fprintf(stderr, "ronda: cannot draw in the window: %s\n", SDL_GetError());
            return nullptr;
        }
        d->images_ = std::make_unique<Images>(d->renderer_, opt.asset_dir);
        d->painter_ = std::make_unique<Painter>(d->renderer_, *d->fonts_, *d->images_);
    }
    d->metrics_ = std::make_unique<FontMetrics>(*d->fonts_);
    SDL_GetRendererOutputSize(d->renderer_, &d->start_w_, &d->start_h_);
    d->update_letterbox();
    return d;
}

bool Desktop::open_surface() {
    // The system's own window buffer (shared memory on X11) sends only the rectangles asked
    // for; SDL's default on X11 is a GL texture that goes up whole every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) return false;
    renderer_ = r;
    on_surface_ = true;
    images_ = std::make_unique<Images>(renderer_, opt_.asset_dir);
    painter_ = std::make_unique<Painter>(renderer_, *fonts_, *images_, true);
    return true;
}

// Textures go before the renderer that made them.
void Desktop::close_renderer() {
    painter_.reset();
    images_.reset();
    ads_.forget_texture();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

Desktop::~Desktop() {
    close_renderer();
    if (window_) SDL_DestroyWindow(window_);
    fonts_.reset();  // faces close before the library does
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

void Desktop::set_icon() {
    SDL_RWops* rw = SDL_RWFromFile((opt_.asset_dir + "/icon.svg").c_str(), "rb");
    if (!rw) return;  // the window manager's default icon will do
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 64, 64);
    SDL_RWclose(rw);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Desktop::toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "ronda: cannot toggle fullscreen: %s\n", SDL_GetError());
    update_letterbox();
}

void Desktop::update_letterbox() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Letterbox b = Letterbox::fit(w, h);
    if (b == box_) return;
    box_ = b;
    // Every glyph and image is drawn at a new size now; the old rasters are of no use.
    painter_->clear_caches();
    fonts_->keep_only(box_.scale);
    repaint_ = true;
}

std::pair<float, float> Desktop::to_pixels(float wx, float wy) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww <= 0 || wh <= 0) return {wx, wy};
    return {wx * static_cast<float>(pw) / static_cast<float>(ww),
            wy * static_cast<float>(ph) / static_cast<float>(wh)};
}

void Desktop::touch_at(World& world, Touch kind, float px, float py) {
    auto [cx, cy] = box_.to_canvas(px, py);
    switch (kind) {
        case Touch::down:
            world.touch_down(cx, cy);
            break;
        case Touch::move:
            world.touch_move(cx, cy);
            break;
        case Touch::up:
            world.touch_up();
            break;
    }
}

void Desktop::handle(const SDL_Event& e, World& world, bool& quit) {
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A new size is a new surface; the old one and what was drawn on it
                    // are gone.
                    if (on_surface_) {
                        close_renderer();
                        if (!open_surface()) {
                            std::fprintf(stderr, "ronda: cannot draw in the window: %s\n",
                                         SDL_GetError());
                            quit = true;
                            break;
                        }
                        box_ = {};
                    }
                    if (hooks_ && hooks_->display_changed) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(renderer_, &w, &h);
                        hooks_->display_changed(w, h);
                    }
                    [[fallthrough]];
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another pixel density, same size
                    update_letterbox();
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    repaint_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) toggle_fullscreen();
            if (keys_.key(e.key, world)) repaint_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            painter_->clear_caches();
            ads_.forget_texture();
            repaint_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events SDL makes up from touches come in as fingers already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (owner_ == Owner::none) {
                auto [px, py] =
                    to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (ads_.covers(px, py)) {
                    owner_ = Owner::banner;
                } else {
                    owner_ = Owner::mouse;
                    touch_at(world, Touch::down, px, py);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ != Owner::mouse) break;
            {
                auto [px, py] =
                    to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                touch_at(world, Touch::move, px, py);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (owner_ == Owner::mouse) touch_at(world, Touch::up, 0, 0);
            if (owner_ == Owner::banner) {
                auto [px, py] =
                    to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (ads_.covers(px, py)) ads_.activate();  // down and up on it: a click
            }
            if (owner_ == Owner::mouse || owner_ == Owner::banner) owner_ = Owner::none;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int pw = 0, ph = 0;
            SDL_GetRendererOutputSize(renderer_, &pw, &ph);
            // Fingers come normalised to the window.
            float px = e.tfinger.x * static_cast<float>(pw);
            float py = e.tfinger.y * static_cast<float>(ph);
            if (e.type == SDL_FINGERDOWN) {
                if (owner_ != Owner::none) break;
                finger_ = e.tfinger.fingerId;
                if (ads_.covers(px, py)) {
                    owner_ = Owner::banner;
                    break;
                }
                owner_ = Owner::finger;
                touch_at(world, Touch::down, px, py);
            } else if (e.tfinger.fingerId == finger_ &&
                       (owner_ == Owner::finger || owner_ == Owner::banner)) {
                if (e.type == SDL_FINGERUP) {
                    if (owner_ == Owner::finger) touch_at(world, Touch::up, 0, 0);
                    if (owner_ == Owner::banner && ads_.covers(px, py)) ads_.activate();
                    owner_ = Owner::none;
                } else if (owner_ == Owner::finger) {
                    touch_at(world, Touch::move, px, py);
                }
            }
            break;
        }
        default:
            break;
    }
}

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

void Desktop::paint_cue() {
    const float a = cue_.opacity(seconds_since(opt_.started));
    cue_painted_ = a > 0;
    if (!cue_painted_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Color c = BuzzerCue::kColor;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, static_cast<Uint8>(a * 255 + 0.5f));
    SDL_Rect picture{box_.x, box_.y, box_.w, box_.h};
    SDL_RenderFillRect(renderer_, &picture);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

void Desktop::present(const DrawList& list) {
    if (!on_surface_) {
        painter_->paint(list, box_);
        paint_cue();
        keys_.draw_ring(renderer_, box_);
        ads_.draw(renderer_, *fonts_);  // the ad layer lies over the app, as on a phone
        SDL_RenderPresent(renderer_);
    } else {
        // The ring and the banner lie over the picture: where they were or now are is painted
        // again when they move, and they are drawn again over whatever was painted.
        const Region ring = keys_.ring_bounds(box_), banner = ads_.bounds();
        std::vector<Region> moved;
        if (ring != ring_shown_) moved.insert(moved.end(), {ring_shown_, ring});
        if (banner != banner_shown_) moved.insert(moved.end(), {banner_shown_, banner});
        ring_shown_ = ring;
        banner_shown_ = banner;
        // The buzzer's cue tints the whole picture: while it shows, and once more to take it
        // away, the picture is painted whole under it.
        const bool was_cued = cue_painted_;
        if (was_cued || cue_.showing(seconds_since(opt_.started)))
            moved.push_back({static_cast<float>(box_.x), static_cast<float>(box_.y),
                             static_cast<float>(box_.x + box_.w),
                             static_cast<float>(box_.y + box_.h)});
        const Painter::Painted p = painter_->paint(list, box_, moved);
        paint_cue();
        std::vector<SDL_Rect> rects;
        for (const Region& r : p.regions)
            rects.push_back({static_cast<int>(r.x0), static_cast<int>(r.y0),
                             static_cast<int>(r.x1 - r.x0), static_cast<int>(r.y1 - r.y0)});
        auto overlays = [&] {
            keys_.draw_ring(renderer_, box_);
            ads_.draw(renderer_, *fonts_);
        };
        if (p.full) {
            overlays();
        } else {
            for (const SDL_Rect& r : rects) {
                SDL_RenderSetClipRect(renderer_, &r);
                overlays();
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        // Uncovered or shown again, the window gets the whole picture; otherwise only what
        // was painted goes to the screen.
        if (p.full || repaint_)
            SDL_UpdateWindowSurface(window_);
        else if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    repaint_ = false;
    if (!first_presented_) {
        first_presented_ = true;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - opt_.started)
                      .count();
        std::fprintf(stderr, "ronda: first frame presented after %lld ms\n",
                     static_cast<long long>(ms));
    }
}

// No accessibility bus is there to tell (SDL 2.26 has none): the title names the screen, and
// the keys reach every control.
void Desktop::follow(const AccessView& view) {
    if (keys_.follow(view)) repaint_ = true;
    std::string title = view.title.empty() ? "Ronda" : "Ronda — " + view.title;
    if (title != title_) {
        title_ = std::move(title);
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

Desktop::End Desktop::run(World& world, const Hooks& hooks) {
    using Clock = std::chrono::steady_clock;
    FrameClock clock;
    hooks_ = &hooks;
    struct Forget {
        const Hooks*& h;
        ~Forget() { h = nullptr; }
    } forget{hooks_};
    bool quit = false;
    DrawList shown;
    world.set_metrics(metrics_.get());
    // A resize or a turn of the screen changes the canvas's height: the current screen is laid
    // out again in place before the next frame, and later screens open at the new height.
    auto follow_height = [&] {
        if (world.canvas_height() != static_cast<float>(box_.canvas_h))
            world.set_canvas_height(static_cast<float>(box_.canvas_h));
    };
    auto one_frame = [&] {
        follow_height();
        bool alive = world.frame();
        cue_.heard(world.events().sounds, seconds_since(opt_.started));
        if (hooks.after_frame) hooks.after_frame();
        return alive;
    };
    // The first frame is due at once, so the window fills without waiting a frame's time.
    if (!one_frame()) return End::app;
    if (hooks.access) follow(hooks.access());
    present(world.draw_list());
    shown = world.draw_list();
    if (hooks.after_first_present) hooks.after_first_present();
    auto last = Clock::now();

    while (true) {
        // Sleep in the event queue until the next frame is due; any input wakes us sooner.
        std::int64_t since =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - last).count();
        std::int64_t wait_ns = clock.ns_to_next() - since;
        // Rounded up: waking a little early would only spin until the frame is due.
        int wait_ms = wait_ns <= 0 ? 0 : static_cast<int>((wait_ns + 999'999) / 1'000'000);
        // A cue on screen moves at the display's pace, not the logic's.
        if (cue_.showing(seconds_since(opt_.started))) wait_ms = std::min(wait_ms, 16);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait_ms)) {
            handle(e, world, quit);
            while (SDL_PollEvent(&e)) handle(e, world, quit);
        }
        if (quit) return End::window;

        auto now = Clock::now();
        int frames =
            clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count());
        last = now;
        for (int k = 0; k < frames; ++k)
            if (!one_frame()) return End::app;
        if (frames > 0 && hooks.access) follow(hooks.access());
        if (repaint_ || world.draw_list() != shown || cue_painted_ ||
            cue_.showing(seconds_since(opt_.started))) {
            present(world.draw_list());
            shown = world.draw_list();
        }
    }
}

}  // namespace ronda::sdl
