// Turns a draw list into pixels. The canvas (360 wide, as tall as the output's aspect gives,
// never under 640) is fitted into the output; what the fit leaves on either side is painted in
// the canvas's own background, so a wide window shows the app, not bars. Glyphs and art are
// rasterised at the output's own pixel size, so text stays sharp on any window and on
// high-DPI screens.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/canvas.h"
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

    // Clears the whole output, then draws the list inside the letterbox. Does not present.
    void paint(const DrawList& list, const Letterbox& box);
    // Forgets every cached texture (after a resize or a lost renderer).
    void clear_caches();

  private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool used = true;
    };
    void text(const TextItem& t, const Letterbox& box);
    const Line* line(TTF_Font* font, const std::string& key, const std::string& text, Color c);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    Images& images_;
    std::unordered_map<std::string, Line> lines_;
};

}  // namespace ronda::sdl
