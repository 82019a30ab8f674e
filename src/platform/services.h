// The services the app needs from its platform, as small interfaces. The game logic only ever
// talks to these; headless/, sdl/ and web/ implement them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ronda {

enum class Sound { clic, muestrapalabra, fallo };
std::string_view sound_name(Sound s);

class Audio {
  public:
    virtual ~Audio() = default;
    virtual void play(Sound s) = 0;
};

// Reseedable source of uniform reals in [0, bound).
class Random {
  public:
    virtual ~Random() = default;
    virtual void reseed() = 0;
    virtual double uniform(double bound) = 0;
};

// Bytes of small named files in the app's own storage. The settings code does the parsing;
// a backend only loads and stores. store() must replace the old bytes atomically and report
// failure instead of leaving half a file.
class Storage {
  public:
    virtual ~Storage() = default;
    virtual std::optional<std::string> load(std::string_view name) = 0;
    virtual bool store(std::string_view name, std::string_view bytes) = 0;
};

class Links {
  public:
    virtual ~Links() = default;
    virtual void open(const std::string& url) = 0;
};

// A mobile banner-advertising service acting on the one banner the app adds. Display pixels.
class Ads {
  public:
    virtual ~Ads() = default;
    virtual void add_banner(const std::string& unit_id, int kind) = 0;
    virtual double banner_width() = 0;
    virtual double banner_height() = 0;
    virtual void move_banner(double x, double y) = 0;
};

class Display {
  public:
    virtual ~Display() = default;
    virtual int width_px() const = 0;
    virtual int height_px() const = 0;
};

class DebugLog {
  public:
    virtual ~DebugLog() = default;
    virtual void line(std::string_view text) = 0;
};

struct Services {
    Audio& audio;
    Random& random;
    Storage& storage;
    Links& links;
    Ads& ads;
    Display& display;
    DebugLog& log;
};

}  // namespace ronda
