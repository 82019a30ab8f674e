#include "platform/sdl/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace ronda::sdl {
namespace {

// SDL_image rasterises at one scale for both axes. Art that is meant to stretch (it says
// preserveAspectRatio="none", as the word box does on a taller canvas) gets the asked size
// written into its root element instead, so it is drawn at that size, sharp, not stretched
// from a smaller raster.
std::string sized_for(const std::string& svg, int w, int h) {
    if (svg.find("preserveAspectRatio=\"none\"") == std::string::npos) return svg;
    const size_t root = svg.find("<svg");
    const size_t end = svg.find('>', root);
    if (root == std::string::npos || end == std::string::npos) return svg;
    std::string out = svg;
    for (auto [attr, value] : {std::pair{" width=\"", w}, std::pair{" height=\"", h}}) {
        size_t at = out.find(attr, root);
        if (at == std::string::npos || at > end) return svg;
        at += std::string_view(attr).size();
        size_t close = out.find('"', at);
        if (close == std::string::npos) return svg;
        out.replace(at, close - at, std::to_string(value));
    }
    return out;
}

}  // namespace

Images::~Images() {
    clear();
}

void Images::clear() {
    for (auto& [key, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    textures_.clear();
}

const std::string* Images::source(const std::string& name) {
    auto it = svg_.find(name);
    if (it == svg_.end()) {
        std::string path = dir_ + "/" + name + ".svg";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (text.str().empty()) std::fprintf(stderr, "ronda: no image %s\n", path.c_str());
        it = svg_.emplace(name, text.str()).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

SDL_Texture* Images::get(const std::string& name, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    auto key = std::make_tuple(name, w, h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Texture*& t = textures_[key];  // a failure is remembered too, not retried each frame
    const std::string* svg = source(name);
    if (!svg) return nullptr;
    const std::string sized = sized_for(*svg, w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        std::fprintf(stderr, "ronda: cannot draw %s: %s\n", name.c_str(), IMG_GetError());
        return nullptr;
    }
    // The raster may come out a pixel off the asked size (the art keeps its aspect): it is
    // stretched to it here, once, so every frame is a plain copy, and a copy clipped to a
    // region gives the same pixels as a whole one.
    if (surface->w != w || surface->h != h) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (rgba && exact && SDL_SoftStretchLinear(rgba, nullptr, exact, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = exact;
            exact = nullptr;
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(exact);
    }
    t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace ronda::sdl
