// Turns a draw list into pixels. The canvas (360 wide, as tall as the output's aspect gives,
// never under 640) is fitted into the output; what the fit leaves on either side is painted in
// the canvas's own background, so a wide window shows the app, not bars. Glyphs and art are
// rasterised at the output's own pixel size, so text stays sharp on any window and on
// high-DPI screens, and once per size: a frame only copies textures.
//
// The picture is kept: in the output itself when the output keeps its pixels (a window's own
// surface), or else in a texture of the output's size that each paint copies out. Each paint
// compares the list with the one painted last and repaints only the regions whose items
// changed (platform/damage.h), clipped to them, with every item that touches them, in order;
// what ends in the picture is what a full repaint of the list would give, pixel for pixel.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/damage.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/images.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ronda::sdl {

// Where the canvas sits in the output, in output pixels.
struct Letterbox {
    float scale = 1;
    int x = 0, y = 0, w = kCanvasWidth, h = kMinCanvasHeight;
    int canvas_h = kMinCanvasHeight;  // the canvas's height in units

    static Letterbox fit(int out_w, int out_h);
    std::pair<float, float> to_canvas(float px, float py) const {
        return {(px - static_cast<float>(x)) / scale, (py - static_cast<float>(y)) / scale};
    }
    friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

class Painter {
  public:
    Painter(SDL_Renderer* renderer, Fonts& fonts, Images& images)
        : renderer_(renderer), fonts_(fonts), images_(images) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // output_kept: the output holds what was painted in it until the next paint (a software
    // renderer on a window's surface), so the picture is painted there and nothing is copied.
    Painter(SDL_Renderer* renderer, Fonts& fonts, Images& images, bool output_kept)
        : renderer_(renderer), fonts_(fonts), images_(images), output_kept_(output_kept) {}

    struct Painted {
        bool full = false;            // the whole output
        std::vector<Region> regions;  // else these boxes of it, in output pixels; none: nothing
        long pixels = 0;              // how many pixels were painted again
    };
    // Brings the kept picture up to the list; unless the output is the kept picture, copies it
    // to the output (which it covers whole). Does not present. `also`: boxes of the output to
    // paint again besides what changed (something the caller lays over the picture moved).
    Painted paint(const DrawList& list, const Letterbox& box, const std::vector<Region>& also = {});
    // The next paint is a full one (the output was lost, or something else drew in it).
    void invalidate();
    // Forgets every cached texture (after a resize or a lost renderer); implies invalidate().
    void clear_caches();

  private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool used = true;
    };
    struct Layout {  // a text's lines as its face breaks them at one size
        std::vector<std::string> lines;
        bool used = true;
    };
    struct Blit {  // one texture copy, or a fill when texture is null; output pixels
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        Color color;
    };
    // The copies and fills an item makes, and the box around them, in output pixels.
    struct Placed {
        std::vector<Blit> blits;
        Region bounds;
    };
    Placed place(const DrawItem& item, const Letterbox& box);
    void place_text(const TextItem& t, const Letterbox& box, Placed& out);
    const Line* line(TTF_Font* font, const std::string& key, const std::string& text, Color c);
    const std::vector<std::string>& layout(TTF_Font* font, const TextItem& t, int size,
                                           float scale);
    void draw(const Placed& p);
    void prune();
    bool ensure_target(int w, int h);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    Images& images_;
    bool output_kept_ = false;
    std::unordered_map<std::string, Line> lines_;
    std::unordered_map<std::string, Layout> layouts_;

    SDL_Texture* target_ = nullptr;  // the kept picture; null: painted straight to the output
    int target_w_ = 0, target_h_ = 0;
    bool valid_ = false;  // the kept picture shows shown_
    DrawList shown_;
    std::vector<Region> shown_bounds_;
    Letterbox shown_box_;
};

}  // namespace ronda::sdl
