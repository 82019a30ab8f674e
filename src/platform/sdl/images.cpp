#include "platform/sdl/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ronda::sdl {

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
    SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) {
        std::fprintf(stderr, "ronda: cannot draw %s: %s\n", name.c_str(), IMG_GetError());
        return nullptr;
    }
    t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) {
        // The raster may come out a pixel off the asked size; smooth that, do not block it.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return t;
}

}  // namespace ronda::sdl
