#include "platform/sdl/services.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>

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

void write(SDL_Surface* s, TTF_Font* font, const char* text, Color c, int x, int y) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text, SDL_Color{c.r, c.g, c.b, 255});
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
        if (!s) return;
        const Color sun{0xff, 0xc2, 0x3d};
        fill(s, 0, 0, kWidth, kHeight, palette::ink);
        fill(s, 2, 2, kWidth - 4, kHeight - 4, sun);
        fill(s, 8, 14, 34, 22, palette::ink);  // the "AD" tag that marks it as a banner
        write(s, fonts.at(Font::font0, 13), "AD", palette::white, 15, 17);
        write(s, fonts.at(Font::font0, 17), "Ronda \u2014 your ad here", palette::ink, 52, 6);
        write(s, fonts.at(Font::font1, 11), "tu anuncio aqu\u00ed \u00b7 house banner 320\u00d750",
              palette::ink, 53, 29);
        texture_ = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (!texture_) return;
    }
    SDL_Rect dst{x_, y_, kWidth, kHeight};
    SDL_RenderCopy(renderer, texture_, nullptr, &dst);
}

}  // namespace ronda::sdl
