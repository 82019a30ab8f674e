// The frame model: timers, phase order, screen changes and touches, on a tiny registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/globals.h"
#include "platform/headless/headless.h"
#include "platform/loop.h"
#include "platform/random.h"
#include "platform/world.h"

namespace ronda {
namespace {

// Record of handler calls in the order they happen, as "kind:phase" strings; the tests judge
// frames by reading it. It is global, so entries outlive a test unless cleared, and a test clears
// it again just before the frames it wants to look at.
std::vector<std::string> journal;

// Stands in for a real game object: its handlers change nothing in the world and append to the
// journal, so the order of entries is the order in which the world called them.
class Probe : public Object {
  public:
    explicit Probe(std::string_view kind) : Object(kind) {}
    void on_create(World&) override { journal.push_back(std::string(kind()) + ":create"); }
    void on_timer(World&) override { journal.push_back(std::string(kind()) + ":timer"); }
    void on_press(World&) override { journal.push_back(std::string(kind()) + ":press"); }
    void on_held(World&) override { journal.push_back(std::string(kind()) + ":held"); }
    void on_step(World&) override { journal.push_back(std::string(kind()) + ":step"); }
    void on_draw(World&, Canvas& c) override {
        journal.push_back(std::string(kind()) + ":draw");
        c.text(0, 0, kind());
    }
};

struct Fixture : ::testing::Test {
    Fixture() {
        // A new fixture is built for each test, but the journal is shared, so entries from the
        // previous test must go first.
        journal.clear();
        // The lambda copies the pointer k, not the text. That is enough because string literals
        // live for the whole program, so the factory can run long after this loop.
        for (auto k : {"a", "b", "leaver", "exiter", "stepper"})
            reg.add_kind(k, [k] { return std::make_unique<Probe>(k); });
        reg.add_kind("mover", [] { return std::make_unique<Probe>("mover"); });
        // The boxes leave a gap: a covers x from 0 to 10 and b starts at x = 20. Touches at (5, 5)
        // and (25, 5) therefore hit one object each.
        reg.add_screen({"one", {{"a", {0, 0, 10, 10}}, {"b", {20, 0, 10, 10}}}});
        reg.add_screen({"two", {{"b", {0, 0, 10, 10}}}});
        world = std::make_unique<World>(reg, svc, globals);
    }
    // Members are initialised in declaration order, so the service objects must stay above svc,
    // which is built from them. Keeping world last means it is destroyed before the registry,
    // globals and services it was given.
    Registry reg;
    Globals globals;
    headless::SilentAudio audio;
    SeededRandom random{1};
    headless::MemoryStorage storage;
    headless::RecordingLinks links;
    headless::RecordingAds ads{320, 50, nullptr};
    headless::FixedDisplay display{720, 1280};
    headless::RecordingLog log{nullptr};
    Services svc{audio, random, storage, links, ads, display, log};
    std::unique_ptr<World> world;
};

TEST_F(Fixture, TimerSetToKInFrameFRunsInFramePlusK) {
    world->start("one");
    world->frame();  // frame 1
    // Set after frame 1 has finished, so the count starts from frame 1 and the timer is due in 1 +
    // 5 = 6. The loop also checks the frames on either side, which catches an early, late or
    // repeated run.
    world->first("a")->set_timer(5);
    journal.clear();
    for (int f = 2; f <= 7; ++f) {
        world->frame();
        bool ran = std::find(journal.begin(), journal.end(), "a:timer") != journal.end();
        EXPECT_EQ(ran, f == 6) << "frame " << f;
        journal.clear();
    }
}

TEST_F(Fixture, SettingATimerAgainStartsTheCountOver) {
    world->start("one");
    world->frame();
    world->first("a")->set_timer(5);  // would run in frame 6
    world->frame();                   // 2
    world->frame();                   // 3
    world->first("a")->set_timer(5);  // now frame 8
    journal.clear();
    long ran_in = 0;
    // Runs past frame 8 so that a second run would be noticed. A ran_in of 0 means the timer has
    // not run yet.
    for (int f = 4; f <= 10; ++f) {
        world->frame();
        if (std::find(journal.begin(), journal.end(), "a:timer") != journal.end()) {
            EXPECT_EQ(ran_in, 0) << "ran twice";
            ran_in = f;
        }
        journal.clear();
    }
    EXPECT_EQ(ran_in, 8);
}

TEST_F(Fixture, PhasesRunInFixedOrderWithinAFrame) {
    world->start("one");
    world->frame();
    // A timer of 1 set after frame 1 is due in frame 2, the same frame that sees the new touch, so
    // every phase has something to record.
    world->first("a")->set_timer(1);
    world->touch_down(5, 5);
    journal.clear();
    world->frame();
    // A phase finishes for all objects before the next begins: b steps before a draws. Within a
    // phase, objects follow their order in the screen's list.
    std::vector<std::string> want = {"a:timer", "a:press", "a:held", "a:step",
                                     "b:step",  "a:draw",  "b:draw"};
    EXPECT_EQ(journal, want);
}

// A handler that asks for a change finishes; no every-frame step of the old screen runs again.
class Leaver : public Probe {
  public:
    Leaver() : Probe("leaver2") {}
    void on_timer(World& w) override {
        w.go_to("two");
        // Written after go_to returns, so this entry shows that the request does not cut the
        // handler short.
        journal.push_back("leaver:after-request");
    }
};

TEST_F(Fixture, ScreenChangeTakesEffectBeforeOldStepsRunAgain) {
    reg.add_kind("leaver2", [] { return std::make_unique<Leaver>(); });
    reg.add_screen({"three", {{"leaver2", {0, 0, 0, 0}}, {"a", {0, 0, 10, 10}}}});
    // Replaces the fixture's world, which was made before the extra kind and screen were
    // registered.
    world = std::make_unique<World>(reg, svc, globals);
    world->start("three");
    world->frame();
    // Set after frame 1, so it runs in frame 3, the second of the two frames below. The timer on a
    // would be due in frame 11.
    world->first("leaver2")->set_timer(2);
    world->first("a")->set_timer(10);  // pending: must die with its screen
    journal.clear();
    world->frame();
    world->frame();  // leaver's timer runs here and asks for "two"
    // The new screen's objects are created within the frame that asked for the change, and nothing
    // is stepped or drawn after that in the same frame.
    EXPECT_EQ(journal.back(), "b:create");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "leaver:after-request"), journal.end());
    // The inner search finds the request and the outer one looks for a step of a after it. Were
    // the request absent, both would return end(), so the check above is what gives this one
    // meaning.
    auto a_step_after = std::find(std::find(journal.begin(), journal.end(), "leaver:after-request"),
                                  journal.end(), "a:step");
    EXPECT_EQ(a_step_after, journal.end());
    EXPECT_EQ(world->screen_name(), "two");
    journal.clear();
    // Covers frames 4 to 15, well past frame 11, where the old timer on a would have run.
    for (int k = 0; k < 12; ++k) world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:timer"), 0);
}

TEST_F(Fixture, OnPressOnlyInTheFrameTheTouchGoesDownHeldWhileDown) {
    world->start("one");
    world->frame();
    world->touch_down(5, 5);
    journal.clear();
    world->frame();
    world->frame();
    // Two frames pass with the finger down: the press belongs to the first, while held is reported
    // in both.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:press"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:held"), 2);
    // Sliding onto b sets off b's held handler but not its press.
    world->touch_move(25, 5);
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:held"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:press"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:held"), 0);
    world->touch_up();
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:held"), 0);
}

TEST_F(Fixture, ASecondDownTakesOverAndInputKeepsFlowing) {
    world->start("one");
    world->frame();
    world->touch_down(5, 5);
    world->frame();
    // The new touch replaces the old one at once: b gets a press, as for a fresh touch, and a is
    // no longer held although no up was sent for it.
    world->touch_down(25, 5);  // a second finger, with no up in between
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:press"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:held"), 0);
    // One up ends the touch even after two downs. The next down must then count as a new press.
    world->touch_up();
    world->frame();
    world->touch_down(5, 5);
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:press"), 1) << "input froze";
}

TEST_F(Fixture, AQuickTapBetweenTwoFramesStillCounts) {
    world->start("one");
    world->frame();
    world->touch_down(5, 5);
    // Down and up both arrive before a frame runs, so the press has to be remembered until the
    // next frame. It must not leave the touch held in the frame after.
    world->touch_up();
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:press"), 1);
    journal.clear();
    world->frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:held"), 0);
}

TEST_F(Fixture, SpawnedObjectsAreCountedAndRemovedOnes) {
    world->start("one");
    world->frame();
    EXPECT_EQ(world->count("a"), 1);
    // The count changes without running a frame, both here and on removal.
    Object& extra = world->spawn("a", 40, 40);
    EXPECT_EQ(world->count("a"), 2);
    EXPECT_EQ(world->the("a"), nullptr);  // two of a kind: none is "the" one
    world->remove(extra);
    EXPECT_EQ(world->count("a"), 1);
    EXPECT_NE(world->the("a"), nullptr);
}

TEST(WrapText, BreaksAtBlanksAndOnCrLf) {
    // Every character measures 1, so the widths below are character counts.
    auto measure = [](std::string_view s) { return static_cast<float>(s.size()); };
    struct Case {
        std::string text;
        std::optional<float> width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one two three", std::nullopt, {"one two three"}},
        {"a\r\nb c", 3, {"a", "b c"}},
        {"REGLAS\r\nline\r\n", 40, {"REGLAS", "line"}},
        {"supercalifragilistic x", 5, {"supercalifragilistic", "x"}},
        {" lead", 10, {" lead"}},
        {"", 10, {}},
    };
    for (auto& c : cases) EXPECT_EQ(wrap_text(c.text, c.width, measure), c.lines) << c.text;
}

TEST(FrameClock, ThirtyFramesASecondWithoutDrift) {
    FrameClock clock;
    long frames = 0;
    // 16.666... ms steps as a 60 Hz display gives them, for 10 minutes.
    for (int k = 0; k < 60 * 600; ++k) frames += clock.advance(16'666'667);
    EXPECT_EQ(frames, 30 * 600);
    // A gap of 100 s would be 3,000 frames; the clamp gives 150, which is 5 s at 30 frames a
    // second.
    EXPECT_EQ(clock.advance(100LL * 1'000'000'000), 150);  // a long gap is clamped
}

}  // namespace
}  // namespace ronda
