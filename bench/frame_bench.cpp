// One logic frame, headless, on the screens that do the most: a play screen with a round
// running (countdown, panel, twelve score buttons) and the settings screen, which reads
// data.ini twice a frame, from memory and from a real file, the latter also while another
// process holds its lock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/app.h"
#include "platform/file_storage.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace {

using namespace ronda;

struct Rig {
    explicit Rig(Storage& storage)
        : svc{audio, random, storage, links, ads, display, log}, app(svc, nullptr) {}
    void tap(std::string_view kind) {
        Object* o = app.world().first(kind);
        app.world().touch_down(o->box.cx(), o->box.cy());
        app.world().frame();
        app.world().touch_up();
        app.world().frame();
    }
    headless::SilentAudio audio;
    SeededRandom random{1};
    headless::RecordingLinks links;
    headless::RecordingAds ads{320, 50, nullptr};
    headless::FixedDisplay display{720, 1280};
    headless::RecordingLog log{nullptr};
    Services svc;
    app::App app;
};

void BM_PlayScreenFrame(benchmark::State& state) {
    headless::MemoryStorage storage;
    storage.files["data.ini"] = "[Datos]\ntiempo=300\n";
    Rig rig(storage);
    rig.app.world().frame();
    rig.tap("oing");
    rig.tap("obotonjugar");
    rig.tap("password");
    rig.tap("ocirculo");
    for (auto _ : state) {
        rig.app.world().frame();
        benchmark::DoNotOptimize(rig.app.world().draw_list().items.size());
    }
}
BENCHMARK(BM_PlayScreenFrame);

template <bool OnDisk>
void BM_SettingsScreenFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "ronda-frame-bench";
    std::filesystem::create_directories(dir);
    headless::MemoryStorage memory;
    FileStorage disk(dir.string());
    Storage& storage = OnDisk ? static_cast<Storage&>(disk) : memory;
    settings::write_round_time(storage, 60);
    Rig rig(storage);
    rig.app.world().frame();
    rig.tap("oing");
    rig.tap("obotonajustes");
    for (auto _ : state) {
        rig.app.world().frame();
        benchmark::DoNotOptimize(rig.app.world().draw_list().items.size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsScreenFrame<false>)->Name("BM_SettingsScreenFrame/memory");
BENCHMARK(BM_SettingsScreenFrame<true>)->Name("BM_SettingsScreenFrame/file");

// The settings screen on disk while another process holds data.ini.lock (as `flock -x
// data.ini.lock sleep 30` does) and a press made meanwhile waits to be stored: compare with
// BM_SettingsScreenFrame/file, the same with the lock free. A frame must cost about the same.
void BM_SettingsScreenFrameLockHeld(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "ronda-frame-bench-held";
    std::filesystem::create_directories(dir);
    FileStorage disk(dir.string());
    settings::write_round_time(disk, 60);
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_t holder = ::fork();
    if (holder == 0) {
        int fd = ::open((dir / "data.ini.lock").c_str(), O_RDWR | O_CREAT, 0666);
        char c = 1;
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], &c, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    // Only the holder writes, so a holder that fails closes the pipe and the read returns.
    ::close(ready[1]);
    char c = 0;
    if (holder < 0 || ::read(ready[0], &c, 1) != 1) {
        state.SkipWithError("no process holds the lock");
        if (holder > 0) ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        std::filesystem::remove_all(dir);
        return;
    }
    Rig rig(disk);
    rig.app.world().frame();
    rig.tap("oing");
    rig.tap("obotonajustes");
    settings::step_round_time(disk, 15);  // kept while the lock is held
    for (auto _ : state) {
        rig.app.world().frame();
        benchmark::DoNotOptimize(rig.app.world().draw_list().items.size());
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsScreenFrameLockHeld)->Name("BM_SettingsScreenFrame/file_lock_held");

}  // namespace
