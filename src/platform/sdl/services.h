// The desktop's platform services besides audio: links through the system's browser, the
// debug log on standard error, and a house banner standing in for a mobile ad network.
#pragma once

#include <string>

#include "platform/damage.h"
#include "platform/services.h"
#include "platform/trace.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ronda::sdl {

class Fonts;

// The display as the banner placement sees it: the window's size in pixels when it opened.
class WindowDisplay : public Display {
  public:
    WindowDisplay(int w, int h) : w_(w), h_(h) {}
    int width_px() const override { return w_; }
    int height_px() const override { return h_; }
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
    }

  private:
    int w_, h_;
};

class SystemLinks : public Links {
  public:
    void open(const std::string& url) override;
};

class StderrLog : public DebugLog {
  public:
    explicit StderrLog(Trace* trace) : trace_(trace) {}
    void line(std::string_view text) override;

  private:
    Trace* trace_;
};

// The desktop has no ad network, so the banner is the app's own: a strip of the size a phone
// banner has, with the house offer the app hands it (in the player's language), drawn over
// the picture at the point the banner placement moved it to, in window pixels.
class HouseAds : public Ads {
  public:
    static constexpr int kWidth = 320, kHeight = 50;

    explicit HouseAds(Trace* trace) : trace_(trace) {}
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    void add_banner(const std::string& unit_id, int kind) override;
    double banner_width() override { return kWidth; }
    double banner_height() override { return kHeight; }
    void move_banner(double x, double y) override;

    // What the banner says, and the address a click on it opens (none: a click does nothing).
    void set_offer(const std::string& title, const std::string& line, const std::string& opens);
    void activate();  // a click or a tap went down and up on the banner

    bool shown() const { return added_ && moved_; }
    // Whether a point in window pixels falls on the banner, which then takes the touch.
    bool covers(float x, float y) const;
    // The output pixels the banner covers; empty while it is not shown.
    Region bounds() const {
        if (!shown()) return {};
        return {static_cast<float>(x_), static_cast<float>(y_), static_cast<float>(x_ + kWidth),
                static_cast<float>(y_ + kHeight)};
    }
    void draw(SDL_Renderer* renderer, Fonts& fonts);
    void forget_texture();  // the renderer lost it

  private:
    Trace* trace_;
    bool added_ = false, moved_ = false;
    int x_ = 0, y_ = 0;
    std::string title_, line_, opens_;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace ronda::sdl
