// Recording services for the simulator and the tests: nothing leaves the process, and
// everything the app asks of its platform is written to a Trace in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/trace.h"

namespace ronda::headless {

class SilentAudio : public Audio {
  public:
    void play(Sound s) override { played.push_back(s); }
    std::vector<Sound> played;
};

class MemoryStorage : public Storage {
  public:
    std::map<std::string, std::string, std::less<>> files;
    bool fail_writes = false;
    bool fail_reads = false;        // as a file that exists but cannot be read
    std::vector<std::string> said;  // what the store told the user, in order

  protected:
    Read read(std::string_view name) override;
    bool write(std::string_view name, std::string_view bytes, std::string& error) override;
    void say(std::string_view text) override { said.emplace_back(text); }
};

class RecordingLinks : public Links {
  public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class RecordingAds : public Ads {
  public:
    RecordingAds(double w, double h, Trace* trace) : w_(w), h_(h), trace_(trace) {}
    void add_banner(const std::string& unit_id, int kind) override;
    double banner_width() override { return w_; }
    double banner_height() override { return h_; }
    void move_banner(double x, double y) override;

    int added = 0;
    std::string unit_id;
    int kind = 0;
    bool moved = false;
    double x = 0, y = 0;

  private:
    double w_, h_;
    Trace* trace_;
};

class FixedDisplay : public Display {
  public:
    FixedDisplay(int w, int h) : w_(w), h_(h) {}
    int width_px() const override { return w_; }
    int height_px() const override { return h_; }
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
    }

  private:
    int w_, h_;
};

class RecordingLog : public DebugLog {
  public:
    explicit RecordingLog(Trace* trace) : trace_(trace) {}
    void line(std::string_view text) override;
    std::vector<std::string> lines;

  private:
    Trace* trace_;
};

}  // namespace ronda::headless
