// ronda-sim: the whole app without a window. Reads a script of touches (a file or standard
// input), prints what happened as one JSON object a line.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cli.h"
#include "platform/file_storage.h"
#include "platform/format.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "platform/synth.h"

namespace {

using namespace ronda;

// Thrown for a bad argument or script line; main prints it and exits 2, after the
// destructors (the temporary folder among them) have run.
struct Failure {
    std::string message;
    bool with_usage = false;
};

[[noreturn]] void usage(const std::string& msg) {
    throw Failure{msg, true};
}

// A script asks for at most this many frames at once (about five weeks of play), and a
// script line is at most this long: anything more is a mistake, not a scenario.
constexpr long kMaxFrames = 100'000'000;
constexpr std::size_t kMaxLine = 4096;

bool parse_long(const std::string& s, long& out) {
    if (!cli::all_digits(s)) return false;
    out = std::stol(s);
    return true;
}

bool parse_frames(const std::string& s, long& out) {
    return parse_long(s, out) && out >= 0 && out <= kMaxFrames;
}

// At most 80 characters of a line, for a message that stays one readable line.
std::string quote(const std::string& line) {
    if (line.size() <= 80) return line;
    size_t cut = 77;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
    return line.substr(0, cut) + "...";
}

// std::getline with a cap: a longer line is not read further. False at the end.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    int c;
    while ((c = in.get()) != EOF) {
        if (c == '\n') return true;
        if (line.size() >= kMaxLine) {
            if (c == '\r' && in.peek() == '\n') {  // the line ending, not part of the line
                in.get();
                return true;
            }
            too_long = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

// A canvas coordinate: an optional minus, digits, an optional fraction.
bool parse_float(const std::string& s, float& out) {
    std::string digits = s;
    if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
    auto dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
    if (whole.empty() && frac.empty()) return false;
    auto ok = [](const std::string& d) {
        return d.size() < 12 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!ok(whole) || !ok(frac) || (dot != std::string::npos && frac.empty())) return false;
    out = std::strtof(s.c_str(), nullptr);
    return true;
}

// The three sounds as the app plays them, for anyone who wants to hear or measure them.
void write_sounds(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec))
        throw Failure{"--sounds " + quote(dir) + " is not a folder" +
                      (ec ? " (" + ec.message() + ")" : "")};
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo}) {
        std::string path =
            (std::filesystem::path(dir) / (std::string(sound_name(s)) + ".wav")).string();
        std::string bytes = wav_file(synthesize(s, kSoundRate), kSoundRate);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw Failure{"cannot write " + quote(path)};
    }
}

struct TempDir {
    std::string path;
    ~TempDir() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int run(int argc, char** argv) {
    std::string data_dir, script_path, sounds_dir;
    std::optional<std::uint64_t> seed;
    int dw = 720, dh = 1280, bw = 320, bh = 50;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        auto value = [&]() -> std::string {
            if (k + 1 >= argc) usage("missing value for " + a);
            return argv[++k];
        };
        if (a == "--data-dir") {
            data_dir = value();
        } else if (a == "--seed") {
            std::string v = value();
            std::uint64_t n = 0;
            if (!cli::parse_whole(v, n)) usage("bad seed, expected a whole number: " + v);
            seed = n;
        } else if (a == "--display") {
            if (!cli::parse_size(value(), dw, dh)) usage("bad --display, expected WxH");
        } else if (a == "--banner") {
            // A banner of no size is one the placement must handle too.
            if (!cli::parse_size(value(), bw, bh, 0, 0)) usage("bad --banner, expected WxH");
        } else if (a == "--sounds") {
            sounds_dir = value();
            if (sounds_dir.empty()) usage("--sounds needs a folder");
        } else if (a.size() > 1 && a[0] == '-') {
            usage("unknown option " + quote(a));
        } else if (script_path.empty()) {
            script_path = a;
        } else {
            usage("more than one script given");
        }
    }

    if (!sounds_dir.empty()) write_sounds(sounds_dir);

    TempDir temp;
    if (data_dir.empty()) {
        std::error_code ec;
        auto tmp = std::filesystem::temp_directory_path(ec);
        if (ec) throw Failure{"cannot find the temporary folder (" + ec.message() + ")"};
        std::string tmpl = (tmp / "ronda-sim-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw Failure{"cannot make a temporary folder in " + quote(tmp.string()) + " (" +
                          std::strerror(errno) + ")"};
        temp.path = data_dir = tmpl;
    } else {
        std::error_code ec;
        bool folder = std::filesystem::is_directory(data_dir, ec);
        if (!folder || ::access(data_dir.c_str(), W_OK | X_OK) != 0)
            throw Failure{"--data-dir " + quote(data_dir) + " is not a writable folder" +
                          (ec ? " (" + ec.message() + ")" : "")};
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (!script_path.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(script_path, ec))
            throw Failure{"the script " + quote(script_path) + " is not a file"};
        file.open(script_path);
        if (!file) throw Failure{"cannot open " + quote(script_path)};
        in = &file;
    }

    Trace trace;
    headless::SilentAudio audio;
    std::unique_ptr<Random> random;
    if (seed)
        random = std::make_unique<SeededRandom>(*seed);
    else
        random = std::make_unique<ClockRandom>();
    FileStorage storage(data_dir);
    headless::RecordingLinks links;
    headless::RecordingAds ads(bw, bh, &trace);
    headless::FixedDisplay display(dw, dh);
    headless::RecordingLog log(&trace);
    Services svc{audio, *random, storage, links, ads, display, log};
    app::App app(svc, &trace);
    World& world = app.world();

    // Output that cannot be written is an error, found at the latest when it is flushed.
    auto check_output = [] {
        if (!std::cout)
            throw Failure{std::string("cannot write the output (") + std::strerror(errno) + ")"};
    };
    auto flush = [&] {
        for (auto& line : trace.take()) std::cout << line << "\n";
        check_output();
    };
    // The end of the run: a change another copy kept from being stored is stored now, where
    // waiting a moment stalls no frame; then all the output must have gone out.
    auto done = [&] {
        storage.finish(FileStorage::kFinishMs);
        std::cout.flush();
        check_output();
        return 0;
    };
    flush();  // the start screen's lines: it is entered before frame 1 runs
    // Returns false once the app has ended.
    auto run = [&](long n) {
        for (long f = 0; f < n; ++f) {
            bool alive = world.frame();
            flush();
            if (!alive) return false;
        }
        return true;
    };

    std::string line;
    long line_no = 0;
    // The message quotes the line, or (when it names the word at fault) nothing more.
    auto fail = [&](const std::string& msg, bool with_line = true) -> void {
        throw Failure{"line " + std::to_string(line_no) + ": " + msg +
                      (with_line ? ": " + quote(line) : "")};
    };
    auto centre_of = [&](const std::string& name, float& x, float& y) {
        Object* o = world.first(name);
        if (!o)
            fail("no object named '" + quote(name) + "' on screen " +
                     std::string(world.screen_name()),
                 false);
        x = o->box.cx();
        y = o->box.cy();
    };
    // "NAME" or "X Y" after a command word.
    auto target = [&](const std::vector<std::string>& w, size_t from, float& x, float& y) {
        if (w.size() == from + 1) {
            centre_of(w[from], x, y);
        } else if (w.size() == from + 2 && parse_float(w[from], x) && parse_float(w[from + 1], y)) {
        } else {
            fail("expected NAME or X Y");
        }
    };

    bool too_long = false;
    while (read_line(*in, line, too_long)) {
        ++line_no;
        if (too_long) fail("longer than " + std::to_string(kMaxLine) + " characters");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ss(line);
        std::vector<std::string> w;
        for (std::string t; ss >> t;) w.push_back(t);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& cmd = w[0];
        long n = 0;
        float x = 0, y = 0;
        if (cmd == "frames") {
            if (w.size() != 2 || !parse_frames(w[1], n))
                fail("expected frames N, N at most " + std::to_string(kMaxFrames));
            if (!run(n)) return done();
        } else if (cmd == "down") {
            target(w, 1, x, y);
            world.touch_down(x, y);
        } else if (cmd == "move") {
            target(w, 1, x, y);
            world.touch_move(x, y);
        } else if (cmd == "up") {
            if (w.size() != 1) fail("expected up");
            world.touch_up();
        } else if (cmd == "tap") {
            if (w.size() != 2) fail("expected tap NAME");
            centre_of(w[1], x, y);
            world.touch_down(x, y);
            if (!run(1)) return done();
            world.touch_up();
        } else if (cmd == "hold") {
            if (w.size() != 3 || !parse_frames(w[2], n))
                fail("expected hold NAME N, N at most " + std::to_string(kMaxFrames));
            centre_of(w[1], x, y);
            world.touch_down(x, y);
            if (!run(n)) return done();
            world.touch_up();
        } else if (cmd == "state") {
            if (w.size() != 1) fail("expected state");
            std::cout << "{\"frame\":" << world.frame_number()
                      << ",\"state\":" << app::state_json(world) << "}\n";
            check_output();
        } else {
            fail("unknown command '" + quote(cmd) + "'", false);
        }
    }
    return done();
}

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& f) {
        std::cout.flush();
        std::cerr << "ronda-sim: " << printable(f.message) << "\n";
        if (f.with_usage)
            std::cerr << "usage: ronda-sim [--data-dir DIR] [--seed N] [--display WxH] "
                         "[--banner WxH] [--sounds DIR] [SCRIPT]\n";
        return 2;
    } catch (const std::exception& e) {
        // Anything else the system refused (a path too long, a loop of links): said, not
        // an abort.
        std::cout.flush();
        std::cerr << "ronda-sim: " << printable(quote(e.what())) << "\n";
        return 2;
    }
}
