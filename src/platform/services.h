// The services the app needs from its platform, as small interfaces. The game logic only ever
// talks to these; headless/, sdl/ and web/ implement them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// backend does: a file that cannot be read is never replaced; nothing ever waits for
// another copy of the app; a change that cannot be stored yet is kept as the change itself
// (not as bytes) and tried again on later frames against what is stored then, so it never
// overrules what another copy stored meanwhile; each kind of failure is said once in plain
// words (and again only if it recurs after the store worked for a while).
class Storage {
  public:
    virtual ~Storage() = default;

    // The bytes of `name` as the app should show them: what is stored (nullopt: no such
    // file), with any changes not stored yet applied on top. When it exists but cannot be
    // read, or is busy, the last bytes read stand in for it.
    std::optional<std::string> load(std::string_view name);

    // What an edit sees: `base`, the bytes to change (nullopt: no file yet); `view`, what
    // the app shows as current (differs from base only after a change was refused).
    struct Current {
        std::optional<std::string> base, view;
    };
    // What an edit gives back: the new bytes, or none to leave the file as it is. `refusal`
    // says why the bytes could not be changed safely; `fallback` is what to show then.
    struct Edit {
        std::optional<std::string> bytes;
        std::string refusal;
        std::optional<std::string> fallback;
    };
    using Editor = std::function<Edit(const Current&)>;
    // Reads, edits and stores `name` as one step that other instances of the app cannot
    // come between, without waiting for them. True when the file holds the edit now (or
    // needed no change); false when the edit is kept to be tried again by settle().
    bool update(std::string_view name, Editor edit);

    // Tries again, without waiting, to store the changes kept: every call while another
    // copy holds the store, at most once a second after any other failure. The app calls
    // it once a frame.
    void settle();
    bool unsaved(std::string_view name) const;
    // Whether some change is kept only because another copy holds the store.
    bool waiting() const;
    // As the game closes: says, for each file with a change still kept, that it is lost.
    // True when there was none.
    bool closing();

    // How long another copy may keep the store busy before that is said; how long the
    // store must work before a failure said already is said again.
    static constexpr double kBusyAfter = 2, kQuietAfter = 10, kRetryEvery = 1;

  protected:
    struct Read {
        // busy: being rewritten by another copy right now; read again later.
        enum class Status { found, missing, failed, busy } status = Status::missing;
        std::string bytes;  // found
        std::string error;  // failed: why, in plain words
    };
    virtual Read read(std::string_view name) = 0;
    // Replaces the bytes of `name` whole, or leaves them as they were and says why.
    virtual bool write(std::string_view name, std::string_view bytes, std::string& error) = 0;
    // Runs `body` while holding the store's exclusive lock on `name`, taken without
    // waiting: held (body ran), busy (another copy has it; body did not run, or what it
    // did was not stored and may be tried again) or failed (error says why). A store with
    // one user needs no lock.
    enum class Lock { held, busy, failed };
    virtual Lock exclusively(std::string_view name, const std::function<void()>& body,
                             std::string& error);
    // One line for the user: standard error, or the browser's console. Bytes that are not
    // printable have been escaped already.
    virtual void say(std::string_view text) = 0;
    // Where `name` is, as the user would look for it.
    virtual std::string where(std::string_view name) const { return std::string(name); }
    // Seconds on a clock that only goes forward; tests turn it by hand.
    virtual double now() const;

  private:
    enum Kind { kRead, kUnread, kRefused, kWrite, kBusy, kLock, kKinds };
    struct Memory {
        std::optional<std::string> bytes;  // the last bytes read (or stored)
        std::vector<Editor> pending;       // changes not stored yet, in order
        double pending_since = 0, last_try = 0;
        bool busy = false;  // the last try found the store busy
        // What was last shown, and from what: the changes kept are not replayed every frame.
        std::optional<std::string> shown, shown_from;
        size_t shown_edits = 0;
        bool said[kKinds] = {};
        double failed_at[kKinds] = {};
    };
    struct Applied {
        std::optional<std::string> base, view;
        std::string refusal;
    };
    static Applied apply(const std::optional<std::string>& base, const std::vector<Editor>& edits);
    Memory& memory(std::string_view name);
    bool attempt(std::string_view name, Memory& m);
    void fail(Memory& m, Kind kind, const std::string& text);
    void worked(Memory& m, bool reading);
    std::string read_failure(std::string_view name, const std::string& error) const;
    std::map<std::string, Memory, std::less<>> memory_;
    bool kept_ = false;  // some change may be kept: settle() has work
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
