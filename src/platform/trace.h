// Event lines, one JSON object each, in the order things happened: the simulator prints them
// and the desktop app writes them with --trace, so a run can be checked from outside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace ronda {

std::string json_string(std::string_view utf8);  // quoted, escaped JSON string

class Trace {
  public:
    void set_frame(long f) { frame_ = f; }
    long frame() const { return frame_; }

    void screen(std::string_view name);
    void sound(Sound s);
    void log(std::string_view text);
    void url(std::string_view u);
    void banner(double x, double y);
    void exit();
    void raw(std::string_view json_body);  // {"frame":F,<body>}

    // Lines recorded since the last call.
    std::vector<std::string> take();

  private:
    long frame_ = 0;
    std::vector<std::string> lines_;
};

// A JSON number with the fewest digits that read back as the same value (a float from
// canvas coordinates reads back as that float); whole numbers without a fraction.
std::string json_number(double v);
std::string json_number(float v);

}  // namespace ronda
