// The art: SVG files rasterised at the exact pixel size they are drawn at, kept per
// (name, width, height) so a still screen costs no rasterising at all.
#pragma once

#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace ronda::sdl {

class Images {
  public:
    Images(SDL_Renderer* renderer, std::string dir) : renderer_(renderer), dir_(std::move(dir)) {}
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // The texture of `name` at w x h pixels, or null when the file is missing or broken
    // (said once on standard error; the screen then goes without that image).
    SDL_Texture* get(const std::string& name, int w, int h);

    // Frees every texture: after a resize none of the old sizes is drawn again, and a lost
    // renderer has lost them all anyway.
    void clear();

  private:
    const std::string* source(const std::string& name);

    SDL_Renderer* renderer_;
    std::string dir_;
    std::map<std::string, std::string> svg_;  // file text by name; empty: unreadable
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;  // null: failed
};

}  // namespace ronda::sdl
