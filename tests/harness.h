// A whole app on recording services, stepped frame by frame, for scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/random.h"

namespace ronda::testing {

// Drives the app for scenario tests: the constructor wires it to services that record or stay
// silent, and helpers find an object by its kind, touch it and step frames. Frames advance through
// run(), which gathers the sounds that tests count later. What the player sees is read back from
// the world's draw list. Taps need their object on the current screen, so a test moves through the
// screens in order, starting with choose_language().
struct Harness {
    explicit Harness(std::uint64_t seed = 1, int display_w = 720, int display_h = 1280,
                     double banner_w = 320, double banner_h = 50,
                     std::optional<flow::Carried> carried = std::nullopt)
        : random(seed),
          ads(banner_w, banner_h, &trace),
          display(display_w, display_h),
          log(&trace),
          svc{audio, random, storage, links, ads, display, log},
          app(svc, &trace, app::BuildSettings::from_build(), carried) {}

    World& world() { return app.world(); }
    Globals& g() { return app.globals(); }

    // Runs n frames, keeping the sounds of each; stops early if the app ends.
    void run(int n = 1) {
        for (int k = 0; k < n && !world().ended(); ++k) {
            world().frame();
            // Sounds are read after each frame, so the last frame of an ending app still adds its
            // own.
            for (Sound s : world().events().sounds) sounds.push_back({world().frame_number(), s});
            if (after_frame) after_frame();
        }
    }
    Object& obj(std::string_view kind) {
        Object* o = world().first(kind);
        // A missing kind throws with the screen's name, so a test that took a wrong turn fails
        // here instead of following a null pointer.
        if (!o)
            throw std::runtime_error("no " + std::string(kind) + " on " +
                                     std::string(world().screen_name()));
        return *o;
    }
    void down(std::string_view kind) {
        auto& o = obj(kind);
        world().touch_down(o.box.cx(), o.box.cy());
    }
    void up() { world().touch_up(); }
    // The touch lasts one frame. No frame runs after the release, so callers add run(1) before
    // they check the result.
    void tap(std::string_view kind) {
        down(kind);
        run(1);
        up();
    }
    void hold(std::string_view kind, int frames) {
        down(kind);
        run(frames);
        up();
    }
    // Start screen -> language -> main menu, then let the touch go.
    void choose_language(int idioma) {
        // The first frame must run before the language buttons are looked up. Only 1 picks
        // Spanish; other values tap "oing".
        run(1);
        tap(idioma == 1 ? "oesp" : "oing");
        run(1);
    }
    // From the main menu into a game's play screen, settled on its first frame.
    void open_game(std::string_view button) {
        tap("obotonjugar");
        run(1);
        tap(button);
        run(1);
    }

    std::vector<TextItem> texts() const {
        std::vector<TextItem> out;
        for (auto& i : world_const().draw_list().items)
            if (auto* t = std::get_if<TextItem>(&i)) out.push_back(*t);
        return out;
    }
    bool shows_text(std::string_view s) const {
        auto t = texts();
        // Matches the whole text of an item, so part of a label is not found.
        return std::any_of(t.begin(), t.end(), [&](auto& x) { return x.text == s; });
    }
    bool shows_image(std::string_view name) const {
        for (auto& i : world_const().draw_list().items)
            if (auto* im = std::get_if<ImageItem>(&i); im && im->name == name) return true;
        return false;
    }
    // Counts from the harness's first frame, including clicks made by choose_language() and
    // open_game().
    int count_sound(Sound s) const {
        return static_cast<int>(
            std::count_if(sounds.begin(), sounds.end(), [&](auto& p) { return p.second == s; }));
    }
    const World& world_const() const { return const_cast<Harness*>(this)->app.world(); }

    // Members are built in this order: trace comes first because ads and log take its address, and
    // app comes last because it needs svc.
    Trace trace;
    headless::SilentAudio audio;
    SeededRandom random;
    headless::MemoryStorage storage;
    headless::RecordingLinks links;
    headless::RecordingAds ads;
    headless::FixedDisplay display;
    headless::RecordingLog log;
    Services svc;
    app::App app;
    std::vector<std::pair<long, Sound>> sounds;
    std::function<void()> after_frame;  // runs after each frame that run() runs
};

}  // namespace ronda::testing
