// ronda: the desktop app. SDL2 window, fonts from the system, art from assets/.
//   ronda [--data-dir DIR] [--trace FILE] [--seed N] [--size WxH]
// --trace writes the simulator's event lines as they happen, so a run driven from outside
// (a test clicking in the window) can be checked line by line.
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "access/access.h"
#include "ads/ads.h"
#include "app/app.h"
#include "app/cli.h"
#include "platform/file_storage.h"
#include "platform/random.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/services.h"
#include "platform/trace.h"

namespace {

using namespace ronda;

[[noreturn]] void usage(const std::string& msg) {
    std::fprintf(stderr,
                 "ronda: %s\nusage: ronda [--data-dir DIR] [--trace FILE] [--seed N] "
                 "[--size WxH]\n",
                 msg.c_str());
    std::exit(2);
}

// Installed: games/ronda finds share/ronda/assets beside it. Run from its own build folder:
// the sources' art. A copy anywhere else never reaches back into the build machine's sources.
std::string asset_dir() {
    std::filesystem::path base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    std::error_code ec;
    std::filesystem::path installed = (base / "../share/ronda/assets").lexically_normal();
    if (!base.empty() && std::filesystem::exists(installed / "titulo.svg", ec))
        return installed.string();
    if (base.empty() || std::filesystem::equivalent(base, RONDA_BUILD_DIR, ec))
        return RONDA_ASSET_DIR;
    std::fprintf(stderr, "ronda: no art in %s\n", installed.string().c_str());
    return installed.string();
}

std::string default_data_dir() {
    std::string dir;
    if (char* p = SDL_GetPrefPath("Ronda", "ronda")) {  // made if missing
        dir = p;
        SDL_free(p);
    }
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    // The user's character set, so that X gets the window's title (accents, dashes) intact;
    // numbers keep the C locale's format.
    std::setlocale(LC_CTYPE, "");
    sdl::DesktopOptions opt;
    std::string data_dir, trace_path;
    std::optional<std::uint64_t> seed;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        auto value = [&]() -> std::string {
            if (k + 1 >= argc) usage("missing value for " + a);
            return argv[++k];
        };
        if (a == "--data-dir") {
            data_dir = value();
        } else if (a == "--trace") {
            trace_path = value();
        } else if (a == "--seed") {
            std::string v = value();
            std::uint64_t n = 0;
            if (!cli::parse_whole(v, n)) usage("bad seed: " + v);
            seed = n;
        } else if (a == "--size") {
            if (!cli::parse_size(value(), opt.width, opt.height, 90, 160, 16384))
                usage("bad --size, expected WxH (at least 90x160)");
        } else if (a == "-h" || a == "--help") {
            usage("the party-game companion");
        } else {
            usage("unknown argument " + a);
        }
    }

    if (data_dir.empty()) data_dir = default_data_dir();
    if (data_dir.empty()) {
        std::fprintf(stderr, "ronda: no folder for data.ini: %s\n", SDL_GetError());
        return 1;
    }
    // An unusable folder does not stop the game: it is said now, and again by the store at
    // the first change it cannot save.
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec || !std::filesystem::is_directory(data_dir, ec))
        std::fprintf(stderr,
                     "ronda: cannot use %s for the settings (%s); changes to the round "
                     "time will last until the game closes\n",
                     data_dir.c_str(), ec ? ec.message().c_str() : "it is not a folder");

    std::unique_ptr<Trace> trace;
    FILE* trace_file = nullptr;
    if (!trace_path.empty()) {
        trace_file = std::fopen(trace_path.c_str(), "w");
        if (!trace_file) {
            std::fprintf(stderr, "ronda: cannot write %s\n", trace_path.c_str());
            return 1;
        }
        trace = std::make_unique<Trace>();
    }
    auto flush_trace = [&] {
        if (!trace) return;
        for (const std::string& line : trace->take()) {
            std::fputs(line.c_str(), trace_file);
            std::fputc('\n', trace_file);
        }
        std::fflush(trace_file);
    };

    opt.asset_dir = asset_dir();
    auto desktop = sdl::Desktop::open(opt, trace.get());
    if (!desktop) return 1;

    sdl::SdlAudio audio;
    std::unique_ptr<Random> random;
    if (seed)
        random = std::make_unique<SeededRandom>(*seed);
    else
        random = std::make_unique<ClockRandom>();
    FileStorage storage(data_dir);
    sdl::SystemLinks links;
    sdl::WindowDisplay display(desktop->start_width_px(), desktop->start_height_px());
    sdl::StderrLog log(trace.get());
    Services svc{audio, *random, storage, links, desktop->ads(), display, log};

    {
        app::App app(svc, trace.get());
        flush_trace();
        World& world = app.world();
        access::Narrator narrator;
        const std::string site = app::BuildSettings::from_build().site_url;
        int offer_idioma = -1;
        // The house banner speaks the player's language from the frame it is chosen.
        auto follow_language = [&] {
            const int idioma = app.globals().idioma;
            if (idioma == offer_idioma) return;
            offer_idioma = idioma;
            const ads::HouseOffer offer = ads::house_offer(idioma, site);
            desktop->ads().set_offer(offer.title, offer.line, offer.opens);
        };
        follow_language();
        auto after_frame = [&] {
            follow_language();
            flush_trace();
            narrator.observe(world);
            narrator.take_said();  // no accessibility bus to say them on (SDL has none)
        };
        sdl::Desktop::Hooks hooks{after_frame, [&] { audio.open(); },
                                  [&]() -> const AccessView& { return narrator.view(); },
                                  [&](int w, int h) {
                                      display.resize(w, h);
                                      app.display_changed();
                                      flush_trace();
                                  }};
        if (desktop->run(world, hooks) == sdl::Desktop::End::window && trace) {
            // Closing the window ends the run as the exit button does: nothing more is saved.
            trace->set_frame(world.frame_number());
            trace->exit();
        }
        flush_trace();
    }
    // A change another copy kept from being stored gets a last chance: no frame waits now.
    storage.finish(FileStorage::kFinishMs);
    if (trace_file) std::fclose(trace_file);
    return 0;
}
