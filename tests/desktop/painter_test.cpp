// The kept picture against a full repaint: over scripted frames that move, add, remove, recolour
// and reorder overlapping items, the painter's output must equal, pixel for pixel, what a painter
// that repaints everything makes of the same list; and it must paint only what changed.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/fonts.h"
#include "platform/sdl/images.h"
#include "platform/sdl/painter.h"

namespace ronda::sdl {
namespace {

TextItem text(std::string s, float x, float y, Align a = Align::left,
              std::optional<float> wrap = std::nullopt, Color c = palette::ink,
              Font f = Font::font0) {
    return TextItem{std::move(s), f, x, y, a, wrap, c};
}

// A play screen's kind of picture: a band, the circle, a bobbing arrow over it, texts.
DrawList base() {
    DrawList l;
    l.items = {
        RectItem{0, 0, 360, 70, palette::accent},
        ImageItem{"scirculo", 80, 200, 200, 200},
        text("PICTIONARY", 180, 20, Align::center, std::nullopt, palette::white),
        text("Pulsa el círculo para empezar la ronda, ¿listos?", 20, 430, Align::left, 320.0f,
             palette::ink, Font::font1),
        ImageItem{"sflecha", 150, 150, 60, 80},
        text("15", 180, 285, Align::center, std::nullopt, palette::light),
    };
    return l;
}

// The items with `add` put in at `at`, or the one at `at` taken out. (Built item by item:
// GCC 12 warns falsely on inserting into a vector of these variants.)
std::vector<DrawItem> spliced(const std::vector<DrawItem>& items, size_t at,
                              std::optional<DrawItem> add) {
    std::vector<DrawItem> out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k == at && add) out.push_back(*add);
        if (k != at || add) out.push_back(items[k]);
    }
    return out;
}

struct Frame {
    const char* what;
    DrawList list;
};

std::vector<Frame> script() {
    std::vector<Frame> f;
    DrawList l = base();
    f.push_back({"first", l});
    for (int k = 1; k <= 3; ++k) {
        std::get<ImageItem>(l.items[4]).y = 150.0f + static_cast<float>(k) * 1.3f;
        f.push_back({"the arrow moves over the circle", l});
    }
    l.items[5] = text("14", 180, 285, Align::center, std::nullopt, palette::light);
    f.push_back({"the count changes under nothing", l});
    f.push_back({"the same list again", l});
    l.items = spliced(l.items, 2, RectItem{60, 260, 300, 300, palette::ink});
    f.push_back({"a rect is added between the circle and the count", l});
    l.items = spliced(l.items, 1, std::nullopt);
    f.push_back({"the circle is removed from under the arrow", l});
    std::swap(l.items[1], l.items[4]);  // the new rect now lies over the arrow's neighbours
    f.push_back({"two overlapping items swap order", l});
    std::get<ImageItem>(l.items[1]).x = -25;
    f.push_back({"an item moves partly past the canvas's edge", l});
    std::get<TextItem>(l.items[3]).color = palette::accent;
    f.push_back({"a wrapped text is recoloured", l});
    l.background = palette::white;
    f.push_back({"a new background", l});
    l.items.clear();
    f.push_back({"everything is removed", l});
    f.push_back({"back to the first picture", base()});
    return f;
}

// How the output is made: a window's renderer (software or accelerated), where the picture is
// kept in a texture; or a software renderer on a surface, which keeps its pixels, as the
// desktop's window surface does.
enum class Output { software, accelerated, surface };

// One output and its painter.
struct Side {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Images> images;
    std::unique_ptr<Painter> painter;

    ~Side() {
        painter.reset();
        images.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
    }
    // False when this machine has no such output.
    bool open(Output kind, int w, int h, Fonts& fonts) {
        if (kind == Output::surface) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        } else {
            window = SDL_CreateWindow("painter", 0, 0, w, h, SDL_WINDOW_HIDDEN);
            renderer = window
                           ? SDL_CreateRenderer(window, -1,
                                                kind == Output::software ? SDL_RENDERER_SOFTWARE
                                                                         : SDL_RENDERER_ACCELERATED)
                           : nullptr;
        }
        if (!renderer) return false;
        images = std::make_unique<Images>(renderer, RONDA_ASSET_DIR);
        painter = std::make_unique<Painter>(renderer, fonts, *images, kind == Output::surface);
        return true;
    }
    std::vector<std::uint32_t> pixels(int w, int h) {
        std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0)
            << SDL_GetError();
        return out;
    }
};

class PainterTest : public ::testing::TestWithParam<Output> {
  protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }

    // The painter under test, and one that repaints everything every time.
    bool open(int w, int h) {
        kept_ = std::make_unique<Side>();
        full_ = std::make_unique<Side>();
        if (!fonts_loaded_) fonts_loaded_ = fonts_.load();
        EXPECT_TRUE(fonts_loaded_);
        if (!kept_->open(GetParam(), w, h, fonts_) || !full_->open(GetParam(), w, h, fonts_))
            return false;
        SDL_GetRendererOutputSize(kept_->renderer, &w_, &h_);
        box_ = Letterbox::fit(w_, h_);
        return true;
    }
    void TearDown() override {
        kept_.reset();
        full_.reset();
    }

    // Pixels that differ, and the first one as x,y for the failure message.
    static std::pair<long, std::string> diff(const std::vector<std::uint32_t>& a,
                                             const std::vector<std::uint32_t>& b, int w) {
        long n = 0;
        std::string first;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && n++ == 0)
                first = std::to_string(static_cast<int>(i) % w) + "," +
                        std::to_string(static_cast<int>(i) / w);
        return {n, first};
    }

    Fonts fonts_;
    bool fonts_loaded_ = false;
    std::unique_ptr<Side> kept_, full_;
    int w_ = 0, h_ = 0;
    Letterbox box_;
};

TEST_P(PainterTest, EveryFrameEqualsAFullRepaint) {
    // 450 x 800: a scale of 1.25, so edges fall between pixels; 900 x 700: a letterbox.
    for (auto [w, h] : {std::pair{450, 800}, std::pair{900, 700}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        if (!open(w, h)) GTEST_SKIP() << "no such output here: " << SDL_GetError();
        for (const Frame& f : script()) {
            SCOPED_TRACE(f.what);
            kept_->painter->paint(f.list, box_);
            auto got = kept_->pixels(w_, h_);
            full_->painter->invalidate();
            full_->painter->paint(f.list, box_);
            auto want = full_->pixels(w_, h_);
            auto [n, first] = diff(got, want, w_);
            EXPECT_EQ(n, 0) << "pixels differ, the first at " << first;
        }
    }
}

TEST_P(PainterTest, PaintsOnlyWhatChanged) {
    if (!open(450, 800)) GTEST_SKIP() << "no such output here: " << SDL_GetError();
    Painter& p = *kept_->painter;
    const long screen = static_cast<long>(w_) * h_;
    DrawList l = base();
    EXPECT_TRUE(p.paint(l, box_).full) << "the first paint is full";
    auto same = p.paint(l, box_);
    EXPECT_FALSE(same.full);
    EXPECT_TRUE(same.regions.empty()) << "an equal list paints nothing";
    EXPECT_EQ(same.pixels, 0);
    std::get<ImageItem>(l.items[4]).y += 1;
    auto moved = p.paint(l, box_);
    // The arrow's old and new boxes: 60 x 81 units at 1.25 pixels a unit.
    ASSERT_EQ(moved.regions.size(), 1u);
    EXPECT_GT(moved.pixels, 0);
    EXPECT_LE(moved.pixels, static_cast<long>(76 * 103));
    const Region asked{400, 700, 440, 760};  // past the canvas's edge, in the letterbox's paper
    auto also = p.paint(l, box_, {asked});
    ASSERT_EQ(also.regions.size(), 1u) << "a box asked for is painted though nothing changed";
    EXPECT_EQ(also.regions[0], asked);
    p.invalidate();
    EXPECT_EQ(p.paint(l, box_).pixels, screen) << "after invalidate() the paint is full";
    p.clear_caches();
    EXPECT_EQ(p.paint(l, box_).pixels, screen) << "after clear_caches() the paint is full";
}

INSTANTIATE_TEST_SUITE_P(Outputs, PainterTest,
                         ::testing::Values(Output::software, Output::accelerated, Output::surface),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Output::software:
                                     return "software";
                                 case Output::accelerated:
                                     return "accelerated";
                                 default:
                                     return "surface";
                             }
                         });

}  // namespace
}  // namespace ronda::sdl
