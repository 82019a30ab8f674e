// The browser's platform services: the settings bytes in localStorage, links in a new tab,
// a house banner as a page element, the viewport as the display, the log on the console.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/synth.h"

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
// animation frame start at its end, every occasion of each, one frame after another in the
// order of their frames, so two quick presses sound twice. A long catch-up (a page back from
// the background) would bring a burst of old occasions: those older than the last half second
// play once per sound, at once.
class WebAudio : public Audio {
  public:
    // The last frames of a batch whose sounds each keep their occasion.
    static constexpr int kSpreadFrames = 15;

    // Synthesises a slice of the next sound not made yet, short enough for a task of its own
    // on a slow phone; false once all are made.
    bool prepare_one();
    void play(Sound s) override;
    void frame_done();  // the frame that asked for the sounds since the last call is over
    void flush();

  private:
    // Synthesises the sounds not made yet; a flush that finds them unmade makes them first, so
    // a sound asked for before the page got round to it still plays by the same rules.
    void prepare();

    struct Due {
        Sound sound;
        int frame;  // within the batch, from 0
    };
    std::vector<Due> due_;
    int frames_ = 0;                    // frames of this batch so far
    int prepared_ = 0;                  // how many of the sounds are made, in their order
    std::optional<SoundMaker> making_;  // the next one, part made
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
