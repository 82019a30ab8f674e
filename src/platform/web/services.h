// The browser's platform services: the settings bytes in localStorage, links in a new tab,
// a house banner as a page element, the viewport as the display, the log on the console.
#pragma once

#include <string>
#include <vector>

#include "platform/services.h"

namespace ronda::web {

// One localStorage item per file, its bytes in base64, so whatever the settings code wrote
// comes back byte for byte. setItem replaces an item as a whole, and a refused write
// (storage full or disabled) leaves the old value. Failures go to the console. (Two tabs
// are not serialised: localStorage offers no lock that a synchronous call could take.)
class LocalStorage : public Storage {
  protected:
    Read read(std::string_view name) override;
    bool write(std::string_view name, std::string_view bytes, std::string& error) override;
    void say(std::string_view text) override;
    std::string where(std::string_view name) const override {
        return "the settings (" + std::string(name) + ") in this browser";
    }
};

// The three sounds are synthesised once and handed to the page, which plays them through
// Web Audio once the first touch has unlocked it. Sounds asked for during the frames of one
// animation frame start together at its end, each once: after a catch-up, many frames may
// ask for the same sound.
class WebAudio : public Audio {
  public:
    void prepare();
    void play(Sound s) override;
    void flush();

  private:
    std::vector<Sound> due_;
};

class NewTabLinks : public Links {
  public:
    void open(const std::string& url) override;
};

// A page has no ad network: the banner is the app's own "your ad here" strip, of a phone
// banner's size, placed in CSS pixels where the banner placement moves it.
class HouseBanner : public Ads {
  public:
    static constexpr int kWidth = 320, kHeight = 50;
    void add_banner(const std::string& unit_id, int kind) override;
    double banner_width() override { return kWidth; }
    double banner_height() override { return kHeight; }
    void move_banner(double x, double y) override;
};

// The viewport's size in CSS pixels, the coordinates the banner element is placed in.
class ViewportDisplay : public Display {
  public:
    int width_px() const override;
    int height_px() const override;
};

class ConsoleLog : public DebugLog {
  public:
    void line(std::string_view text) override;
};

}  // namespace ronda::web
