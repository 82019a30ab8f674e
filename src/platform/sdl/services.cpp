/*
 * Passes the app's links, log lines and banner requests on to SDL and standard error. The banner's
 * state has two parts: the offer's text, painted into a cached texture, and a position applied
 * only when that texture is copied to the renderer. It stays undrawn and takes no clicks until it
 * has been both added and moved. A changed offer drops the texture, and the next draw() while
 * shown paints a new one on a surface in memory and uploads it.
 */
#include "platform/sdl/services.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/sdl/fonts.h"

namespace ronda::sdl {

void SystemLinks::open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "ronda: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

void StderrLog::line(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    if (trace_) trace_->log(text);
}

HouseAds::~HouseAds() {
    // SDL frees a renderer's textures along with it, so a texture still held here has to go while
    // its renderer exists.
    forget_texture();
}

void HouseAds::add_banner(const std::string&, int) {
    added_ = true;
}

void HouseAds::move_banner(double x, double y) {
    moved_ = true;
    x_ = static_cast<int>(std::lround(x));
    y_ = static_cast<int>(std::lround(y));
    if (trace_) trace_->banner(x, y);
}

void HouseAds::set_offer(const std::string& title, const std::string& line,
                         const std::string& opens) {
    // An unchanged offer would paint the same picture, so its texture is kept.
    if (title == title_ && line == line_ && opens == opens_) return;
    title_ = title;
    line_ = line;
    opens_ = opens;
    forget_texture();
}

void HouseAds::activate() {
    if (!shown() || opens_.empty()) return;
    if (SDL_OpenURL(opens_.c_str()) != 0)
        std::fprintf(stderr, "ronda: cannot open %s: %s\n", opens_.c_str(), SDL_GetError());
}

// The right and bottom edges are outside: with x_ at 10, the banner covers x from 10 up to but not
// including 330.
bool HouseAds::covers(float x, float y) const {
    return shown() && x >= static_cast<float>(x_) && x < static_cast<float>(x_ + kWidth) &&
           y >= static_cast<float>(y_) && y < static_cast<float>(y_ + kHeight);
}

void HouseAds::forget_texture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

namespace {

void fill(SDL_Surface* s, int x, int y, int w, int h, Color c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

// Written within `width` pixels: a text too long ends in an ellipsis.
void write(SDL_Surface* s, TTF_Font* font, std::string text, Color c, int x, int y, int width) {
    if (!font || text.empty()) return;
    int w = 0, h = 0;
    bool cut = false;
    while (TTF_SizeUTF8(font, (text + (cut ? "\u2026" : "")).c_str(), &w, &h) == 0 && w > width &&
           !text.empty()) {
        // Back by one whole UTF-8 character.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        // The loop above removed only continuation bytes, so this takes the lead byte: for é (C3
        // A9), A9 went there and C3 goes here.
        if (!text.empty()) text.pop_back();
        cut = true;
    }
    if (cut) text += "\u2026";
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!t) return;
    SDL_Rect at{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, s, &at);
    SDL_FreeSurface(t);
}

}  // namespace

void HouseAds::draw(SDL_Renderer* renderer, Fonts& fonts) {
    if (!shown()) return;
    if (!texture_) {
        // Drawn once at its fixed pixel size: a banner does not scale with the canvas.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // texture_ is still null, so the next draw() tries again from the start.
        if (!s) return;
        const Color sun{0xff, 0xc2, 0x3d};
        fill(s, 0, 0, kWidth, kHeight, palette::ink);
        fill(s, 2, 2, kWidth - 4, kHeight - 4, sun);
        // A QR mark, the offer's sign: three finder squares on ink.
        fill(s, 10, 10, 30, 30, palette::ink);
        for (auto [fx, fy] : {std::pair{14, 14}, std::pair{27, 14}, std::pair{14, 27}}) {
            fill(s, fx, fy, 9, 9, sun);
            fill(s, fx + 2, fy + 2, 5, 5, palette::ink);
        }
        fill(s, 27, 27, 4, 4, sun);
        fill(s, 32, 32, 4, 4, sun);
        // 320 - 50 - 8 gives 262 pixels, the width that both lines of text are cut to.
        const int text_x = 50, text_w = kWidth - text_x - 8;
        write(s, fonts.at(Font::font0, 16), title_, palette::ink, text_x, 6, text_w);
        write(s, fonts.at(Font::font1, 12), line_, palette::ink, text_x + 1, 28, text_w);
        texture_ = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (!texture_) return;
    }
    SDL_Rect dst{x_, y_, kWidth, kHeight};
    SDL_RenderCopy(renderer, texture_, nullptr, &dst);
}

}  // namespace ronda::sdl
