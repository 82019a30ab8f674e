// The services the app needs from its platform, as small interfaces. The game logic only ever
// talks to these; headless/, sdl/ and web/ implement them.
#pragma once

#include <functional>
#include <map>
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
// a backend only reads, writes and locks. This base keeps what the app needs whatever the
// backend does: a file that cannot be read is never replaced, each failure is said once in
// plain words (and again only after things worked in between), and while the store fails
// the app goes on with a copy in memory.
class Storage {
  public:
    virtual ~Storage() = default;

    // The bytes of `name`: nullopt when there is no such file. When it exists but cannot be
    // read, or while the last change could not be stored, the copy in memory (if any).
    std::optional<std::string> load(std::string_view name);

    // What an edit sees: `base`, the bytes to change (nullopt: no file yet); `view`, what
    // the app holds as current (the copy in memory while a change is unsaved, else base).
    struct Current {
        std::optional<std::string> base, view;
    };
    // What an edit gives back: the new bytes, or none to leave the file as it is. `refusal`
    // says why the bytes could not be changed safely; `fallback` is what to hold in memory
    // then.
    struct Edit {
        std::optional<std::string> bytes;
        std::string refusal;
        std::optional<std::string> fallback;
    };
    // Reads, edits and stores `name` as one step that other instances of the app cannot
    // come between. True when the file holds the edit afterwards (or needed no change).
    bool update(std::string_view name, const std::function<Edit(const Current&)>& edit);

  protected:
    struct Read {
        enum class Status { found, missing, failed } status = Status::missing;
        std::string bytes;  // found
        std::string error;  // failed: why, in plain words
    };
    virtual Read read(std::string_view name) = 0;
    // Replaces the bytes of `name` whole, or leaves them as they were and says why.
    virtual bool write(std::string_view name, std::string_view bytes, std::string& error) = 0;
    // Runs `body` while holding the store's exclusive lock on `name`; false (and `body`
    // not run) when the lock cannot be had. A store with one user needs none.
    virtual bool exclusively(std::string_view name, const std::function<void()>& body,
                             std::string& error);
    // One line for the user: standard error, or the browser's console.
    virtual void say(std::string_view text) = 0;
    // Where `name` is, as the user would look for it.
    virtual std::string where(std::string_view name) const { return std::string(name); }

  private:
    struct Memory {
        std::optional<std::string> bytes;
        bool unsaved = false;
        std::string said_read, said_write;  // the last failure said, until things work again
    };
    Memory& memory(std::string_view name);
    void tell(std::string& said, std::string text);
    std::string read_failure(std::string_view name, const std::string& error) const;
    std::map<std::string, Memory, std::less<>> memory_;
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
