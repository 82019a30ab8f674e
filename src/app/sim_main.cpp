// ronda-sim: the whole app without a window. Reads a script of touches (a file or standard
// input), prints what happened as one JSON object a line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/file_storage.h"
#include "platform/headless/headless.h"
#include "platform/random.h"

namespace {

using namespace ronda;

[[noreturn]] void usage(const std::string& msg) {
    std::cerr << "ronda-sim: " << msg << "\n"
              << "usage: ronda-sim [--data-dir DIR] [--seed N] [--display WxH] [--banner WxH] "
                 "[SCRIPT]\n";
    std::exit(2);
}

bool parse_size(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || a <= 0 || b <= 0 || a > 100000 || b > 100000) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parse_long(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

bool parse_float(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == '\0';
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

int main(int argc, char** argv) {
    std::string data_dir, script_path;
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
            char* end = nullptr;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0') usage("bad seed: " + v);
            seed = s;
        } else if (a == "--display") {
            if (!parse_size(value(), dw, dh)) usage("bad --display, expected WxH");
        } else if (a == "--banner") {
            if (!parse_size(value(), bw, bh)) usage("bad --banner, expected WxH");
        } else if (a.size() > 1 && a[0] == '-') {
            usage("unknown option " + a);
        } else if (script_path.empty()) {
            script_path = a;
        } else {
            usage("more than one script given");
        }
    }

    TempDir temp;
    if (data_dir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ronda-sim-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::cerr << "ronda-sim: cannot make a temporary folder\n";
            return 2;
        }
        temp.path = data_dir = tmpl;
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (!script_path.empty()) {
        file.open(script_path);
        if (!file) {
            std::cerr << "ronda-sim: cannot open " << script_path << "\n";
            return 2;
        }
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

    auto flush = [&] {
        for (auto& line : trace.take()) std::cout << line << "\n";
    };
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
    auto fail = [&](const std::string& msg) {
        std::cout.flush();
        std::cerr << "ronda-sim: line " << line_no << ": " << msg << ": " << line << "\n";
        std::exit(2);
    };
    auto centre_of = [&](const std::string& name, float& x, float& y) {
        Object* o = world.find_named(name);
        if (!o)
            fail("no object named '" + name + "' on screen " + std::string(world.screen_name()));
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

    // Frame 1 is the first frame of the start screen, but nothing exists to name before the
    // start screen has been entered: enter it when the first command needs it.
    while (std::getline(*in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ss(line);
        std::vector<std::string> w;
        for (std::string t; ss >> t;) w.push_back(t);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& cmd = w[0];
        long n = 0;
        float x = 0, y = 0;
        if (cmd == "frames") {
            if (w.size() != 2 || !parse_long(w[1], n) || n < 0) fail("expected frames N");
            if (!run(n)) return 0;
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
            if (!run(1)) return 0;
            world.touch_up();
        } else if (cmd == "hold") {
            if (w.size() != 3 || !parse_long(w[2], n) || n < 0) fail("expected hold NAME N");
            centre_of(w[1], x, y);
            world.touch_down(x, y);
            if (!run(n)) return 0;
            world.touch_up();
        } else if (cmd == "state") {
            if (w.size() != 1) fail("expected state");
            std::cout << "{\"frame\":" << world.frame_number()
                      << ",\"state\":" << app::state_json(world) << "}\n";
        } else {
            fail("unknown command '" + cmd + "'");
        }
    }
    return 0;
}
