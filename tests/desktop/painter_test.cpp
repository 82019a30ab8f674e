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

class PainterTest : public ::testing::TestWithParam<Uint32> {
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

    void open(int w, int h) {
        window_ = SDL_CreateWindow("painter", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, GetParam());
        if (!renderer_) GTEST_SKIP() << "no such renderer here: " << SDL_GetError();
        ASSERT_TRUE(fonts_.load());
        images_ = std::make_unique<Images>(renderer_, RONDA_ASSET_DIR);
        kept_ = std::make_unique<Painter>(renderer_, fonts_, *images_);
        full_ = std::make_unique<Painter>(renderer_, fonts_, *images_);
        SDL_GetRendererOutputSize(renderer_, &w_, &h_);
        box_ = Letterbox::fit(w_, h_);
    }
    void TearDown() override {
        kept_.reset();
        full_.reset();
        images_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> out(static_cast<size_t>(w_) * static_cast<size_t>(h_));
        EXPECT_EQ(
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w_ * 4),
            0)
            << SDL_GetError();
        return out;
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

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Fonts fonts_;
    std::unique_ptr<Images> images_;
    std::unique_ptr<Painter> kept_, full_;
    int w_ = 0, h_ = 0;
    Letterbox box_;
};

TEST_P(PainterTest, EveryFrameEqualsAFullRepaint) {
    // 450 x 800: a scale of 1.25, so edges fall between pixels; 900 x 700: a letterbox.
    for (auto [w, h] : {std::pair{450, 800}, std::pair{900, 700}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TearDown();
        window_ = nullptr;
        renderer_ = nullptr;
        open(w, h);
        if (IsSkipped()) return;
        for (const Frame& f : script()) {
            SCOPED_TRACE(f.what);
            kept_->paint(f.list, box_);
            auto got = pixels();
            full_->invalidate();
            full_->paint(f.list, box_);
            auto want = pixels();
            auto [n, first] = diff(got, want, w_);
            EXPECT_EQ(n, 0) << "pixels differ, the first at " << first;
        }
    }
}

TEST_P(PainterTest, PaintsOnlyWhatChanged) {
    open(450, 800);
    if (IsSkipped()) return;
    const long screen = static_cast<long>(w_) * h_;
    DrawList l = base();
    EXPECT_EQ(kept_->paint(l, box_), screen) << "the first paint is full";
    EXPECT_EQ(kept_->paint(l, box_), 0) << "an equal list paints nothing";
    std::get<ImageItem>(l.items[4]).y += 1;
    const long moved = kept_->paint(l, box_);
    // The arrow's old and new boxes: 60 x 81 units at 1.25 pixels a unit.
    EXPECT_GT(moved, 0);
    EXPECT_LE(moved, static_cast<long>(76 * 103));
    kept_->invalidate();
    EXPECT_EQ(kept_->paint(l, box_), screen) << "after invalidate() the paint is full";
    kept_->clear_caches();
    EXPECT_EQ(kept_->paint(l, box_), screen) << "after clear_caches() the paint is full";
}

INSTANTIATE_TEST_SUITE_P(Renderers, PainterTest,
                         ::testing::Values(SDL_RENDERER_SOFTWARE, SDL_RENDERER_ACCELERATED),
                         [](const auto& info) {
                             return info.param == SDL_RENDERER_SOFTWARE ? "software"
                                                                        : "accelerated";
                         });

}  // namespace
}  // namespace ronda::sdl
