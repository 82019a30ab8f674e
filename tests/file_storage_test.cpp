// data.ini on a real disk, tried as an attacker and as an unlucky user would: planted links,
// pipes, unreadable and read-only files, links of both kinds, permissions, full disks and
// vanished folders. Cases that need permissions to bind run in a child process as the user
// nobody when the tests run as root; cases that could hang run in a child with a time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/file_storage.h"
#include "settings/settings.h"

namespace ronda::testing {
namespace {

namespace fs = std::filesystem;

// FileStorage that keeps what it tells the user, besides saying it.
struct Files : FileStorage {
    using FileStorage::FileStorage;
    std::vector<std::string> said;
    void say(std::string_view text) override { said.emplace_back(text); }
    double clock = -1;  // seconds, when a test turns the clock by hand
    double now() const override { return clock >= 0 ? clock : FileStorage::now(); }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process, as nobody when `unprivileged` and we are root, and gives
// its exit status; -1 when it had to be killed after `seconds` (it hung).
int in_child(const std::function<int()>& body, bool unprivileged = false, int seconds = 10) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

struct Disk : ::testing::Test {
    Disk() {
        dir = fs::temp_directory_path() /
              ("ronda-disk-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0777);  // nobody may work here too
    }
    ~Disk() override {
        ::chmod(dir.c_str(), 0777);
        fs::remove_all(dir);
    }
    std::set<std::string> entries() {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    fs::path dir;
    const std::string file = "; mine\n[Datos]\ntiempo=90\n[Otra]\nk=v\n";
    const std::string file75 = "; mine\n[Datos]\ntiempo=75\n[Otra]\nk=v\n";
};

TEST_F(Disk, AWriteLeavesTheNewBytesAndNoTemporaryFile) {
    Files s(dir.string());
    put(dir / "data.ini", file);
    ASSERT_TRUE(settings::write_round_time(s, 75));
    EXPECT_EQ(slurp(dir / "data.ini"), file75);
    EXPECT_EQ(entries(), (std::set<std::string>{"data.ini", "data.ini.lock"}));
    EXPECT_TRUE(s.said.empty());
}

TEST_F(Disk, AWriteInterruptedBeforeTheRenameLeavesTheOldValue) {
    Files s(dir.string());
    ASSERT_TRUE(settings::write_round_time(s, 45));
    ASSERT_TRUE(s.write_temp("data.ini", "[Datos]\ntiempo=90\n"));  // ... and the app dies here
    Files after(dir.string());
    EXPECT_EQ(settings::read_round_time(after), 45);
    ASSERT_TRUE(settings::write_round_time(after, 30));  // a stale temp file is no obstacle
    EXPECT_EQ(settings::read_round_time(after), 30);
}

// 1. Links planted where a temporary file could be are never followed.
TEST_F(Disk, PlantedLinksAreNotFollowed) {
    put(dir / "victim", "precious\n");
    put(dir / "data.ini", file);
    for (auto name : {"data.ini.tmp", ".data.ini.tmp", "data.ini~"})
        fs::create_symlink(dir / "victim", dir / name);
    Files s(dir.string());
    ASSERT_TRUE(settings::write_round_time(s, 75));
    EXPECT_EQ(slurp(dir / "victim"), "precious\n");
    EXPECT_FALSE(fs::is_symlink(dir / "data.ini"));
    EXPECT_EQ(slurp(dir / "data.ini"), file75);
}

// 3. A pipe, a device or a folder in data.ini's place is never opened to block: it reads as
// 60, is not replaced, and is said.
TEST_F(Disk, PipesDevicesAndFoldersNeverBlockAndAreLeft) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to a pipe",
         [](const fs::path& p) {
             ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(p.string() + ".fifo", p);
         }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (auto& c : cases) {
        fs::path sub = dir / ("case" + std::to_string(&c - cases));
        fs::create_directory(sub);
        c.make(sub / "data.ini");
        int status = in_child([&] {
            Files s(sub.string());
            if (settings::read_round_time(s) != 60) return 1;
            if (settings::step_round_time(s, 15)) return 2;
            if (settings::read_round_time(s) != 75) return 3;  // the value in memory
            if (s.said.size() != 2) return 4;  // cannot read (once), cannot change (once)
            if (s.said[0].find("not a regular file") == std::string::npos) return 5;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name << (status == -1 ? ": it hung" : "");
        auto type = fs::symlink_status(sub / "data.ini").type();
        EXPECT_TRUE(type == fs::file_type::fifo || type == fs::file_type::symlink ||
                    type == fs::file_type::directory)
            << c.name << ": replaced";
    }
}

// 4. A file that exists but cannot be read is never replaced.
TEST_F(Disk, AnUnreadableFileIsNeverReplaced) {
    put(dir / "data.ini", file);
    ::chown((dir / "data.ini").c_str(), kNobody, kNobody);
    ::chmod((dir / "data.ini").c_str(), 0200);
    int status = in_child(
        [&] {
            Files s(dir.string());
            if (settings::read_round_time(s) != 60) return 1;
            if (settings::read_round_time(s) != 60) return 1;
            if (settings::step_round_time(s, 15)) return 2;
            if (s.said.size() != 2) return 3;
            if (s.said[0].find("cannot read") == std::string::npos) return 4;
            return 0;
        },
        true);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp(dir / "data.ini"), file);
}

// 6. The permission bits, the links and the read-only state of data.ini are kept.
TEST_F(Disk, PermissionsAndLinksAreKept) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;  // given the folder
        bool writes;
        std::function<void(const fs::path&)> check;
    } cases[] = {
        {"0600 stays 0600",
         [&](const fs::path& d) {
             put(d / "data.ini", file);
             ::chmod((d / "data.ini").c_str(), 0600);
         },
         true,
         [&](const fs::path& d) {
             struct stat st {};
             ::stat((d / "data.ini").c_str(), &st);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
         }},
        {"0640 stays 0640",
         [&](const fs::path& d) {
             put(d / "data.ini", file);
             ::chmod((d / "data.ini").c_str(), 0640);
         },
         true,
         [&](const fs::path& d) {
             struct stat st {};
             ::stat((d / "data.ini").c_str(), &st);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
         }},
        {"0444 is not replaced",
         [&](const fs::path& d) {
             put(d / "data.ini", file);
             ::chmod((d / "data.ini").c_str(), 0444);
         },
         false, [&](const fs::path& d) { EXPECT_EQ(slurp(d / "data.ini"), file); }},
        {"a link is written through and stays a link",
         [&](const fs::path& d) {
             fs::create_directory(d / "real");
             put(d / "real" / "settings.ini", file);
             fs::create_symlink("real/settings.ini", d / "data.ini");
         },
         true,
         [&](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "data.ini"));
             EXPECT_EQ(slurp(d / "real" / "settings.ini"), file75);
         }},
        {"a link to nothing is not made into a file",
         [&](const fs::path& d) { fs::create_symlink("nowhere/data.ini", d / "data.ini"); }, false,
         [&](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "data.ini"));
             EXPECT_FALSE(fs::exists(d / "nowhere"));
         }},
        {"a hard link stays one file",
         [&](const fs::path& d) {
             put(d / "data.ini", file);
             fs::create_hard_link(d / "data.ini", d / "other-name.ini");
         },
         true,
         [&](const fs::path& d) {
             EXPECT_EQ(slurp(d / "other-name.ini"), file75);
             EXPECT_EQ(fs::hard_link_count(d / "data.ini"), 2u);
             EXPECT_TRUE(fs::equivalent(d / "data.ini", d / "other-name.ini"));
         }},
    };
    for (auto& c : cases) {
        fs::path sub = dir / ("case" + std::to_string(&c - cases));
        fs::create_directory(sub);
        c.make(sub);
        Files s(sub.string());
        EXPECT_EQ(settings::write_round_time(s, 75), c.writes) << c.name;
        EXPECT_EQ(settings::read_round_time(s), 75) << c.name << ": on disk or in memory";
        EXPECT_EQ(s.said.size(), c.writes ? 0u : 1u) << c.name;
        SCOPED_TRACE(c.name);
        c.check(sub);
    }
}

// 7. A failed write is said, once, naming the file; the old bytes stay; play goes on with
// the value in memory.
TEST_F(Disk, FailedWritesAreSaidOnce) {
    struct Case {
        std::string name;
        std::function<fs::path()> folder;  // made in the parent
        std::function<void()> in_child;    // set up in the child before the writes
        bool unprivileged;
    } cases[] = {
        {"a read-only folder",
         [&] {
             fs::path d = dir / "readonly";
             fs::create_directory(d);
             put(d / "data.ini", file);
             ::chmod(d.c_str(), 0555);
             return d;
         },
         [] {}, true},
        {"a full disk",
         [&] {
             fs::path d = dir / "full";
             fs::create_directory(d);
             put(d / "data.ini", file);
             return d;
         },
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             struct rlimit lim {
                 8, 8
             };  // files may not grow past 8 bytes: as a full disk
             ::setrlimit(RLIMIT_FSIZE, &lim);
         },
         false},
        {"a folder removed", [&] { return dir / "gone"; }, [] {}, false},
        {"a file where the folder should be",
         [&] {
             put(dir / "plain", "x");
             return dir / "plain" / "sub";
         },
         [] {}, false},
    };
    for (auto& c : cases) {
        fs::path d = c.folder();
        std::string before = fs::exists(d / "data.ini") ? slurp(d / "data.ini") : "";
        int status = in_child(
            [&] {
                c.in_child();
                Files s(d.string());
                double start = settings::read_round_time(s);
                if (settings::step_round_time(s, 15)) return 1;
                if (settings::step_round_time(s, 15)) return 2;
                if (settings::read_round_time(s) != start + 30) return 3;
                if (s.said.size() != 1) return 4;
                if (s.said[0].find((d / "data.ini").string()) == std::string::npos) return 5;
                return 0;
            },
            c.unprivileged);
        EXPECT_EQ(status, 0) << c.name;
        if (!before.empty()) {
            EXPECT_EQ(slurp(d / "data.ini"), before) << c.name;
        }
        ::chmod(d.c_str(), 0777);
    }
}

// Writers serialise without waiting: another copy holding the lock makes a press return at
// once, kept; later frames store it on what the other copy stored, losing neither change.
TEST_F(Disk, APressWhileTheLockIsHeldIsCarriedOverAndLosesNoChange) {
    put(dir / "data.ini", file);
    Files a(dir.string());
    ASSERT_TRUE(settings::write_round_time(a, 90));  // makes the lock file
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        // Another copy: takes the lock, raises the value, and keeps the lock a moment.
        std::string error;
        bool ok = true;
        struct Hold : Files {
            using Files::Files;
            Lock run(const std::function<void()>& body, std::string& e) {
                return exclusively("data.ini", body, e);
            }
        } h(dir.string());
        h.run(
            [&] {
                put(dir / "data.ini", settings::with_round_time(slurp(dir / "data.ini"), 105).text);
                char c = 1;
                if (::write(ready[1], &c, 1) != 1) ok = false;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            },
            error);
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_FALSE(settings::step_round_time(a, 15));  // busy: kept, not waited for
    EXPECT_TRUE(a.unsaved("data.ini"));
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    a.settle();  // the next frame
    EXPECT_FALSE(a.unsaved("data.ini"));
    EXPECT_EQ(slurp(dir / "data.ini"), "; mine\n[Datos]\ntiempo=120\n[Otra]\nk=v\n");
    EXPECT_TRUE(a.said.empty());  // stored well within the time before it is said
    ::close(ready[0]);
    ::close(ready[1]);
}

// Another process holding the lock, as `flock -x data.ini.lock sleep 30` does, until killed.
struct Holder {
    explicit Holder(const fs::path& lock) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        char c = 0;
        held = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    void release() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() { release(); }
    pid_t pid = -1;
    bool held = false;
};

// A process blocked opening `fifo` for writing: it gets through (and exits) only once
// something opens the pipe's other end.
struct FifoWatch {
    explicit FifoWatch(const fs::path& fifo) {
        pid = ::fork();
        if (pid == 0) {
            int fd = ::open(fifo.c_str(), O_WRONLY);
            ::_exit(fd >= 0 ? 0 : 1);
        }
    }
    bool opened() {
        if (!gone) gone = ::waitpid(pid, nullptr, WNOHANG) == pid;
        return gone;
    }
    ~FifoWatch() {
        if (!opened()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    bool gone = false;  // it got through and was reaped
};

// Nothing waits for another copy: with the lock held elsewhere, a second of settings frames
// (two reads each) and a press return at once (the child would be killed after 10 s; the old
// waits took 14). The press is kept, said only after 2 s, and stored at the first frame after
// the lock is free. A file rewritten in place shows the last value read while it is busy.
TEST_F(Disk, AnotherCopyHoldingTheLockStallsNothing) {
    struct Case {
        std::string name;
        bool hard_link;
    } cases[] = {{"a plain file", false}, {"a file with a hard link", true}};
    for (auto& c : cases) {
        fs::path d = dir / ("case" + std::to_string(&c - cases));
        fs::create_directory(d);
        put(d / "data.ini", file);
        if (c.hard_link) fs::create_hard_link(d / "data.ini", d / "other.ini");
        Files s(d.string());
        s.clock = 100;
        ASSERT_EQ(settings::read_round_time(s), 90) << c.name;
        Holder h(d / "data.ini.lock");
        ASSERT_TRUE(h.held);
        // The other copy rewrites the file in place (a hard link) or by rename.
        std::string changed = settings::with_round_time(file, 105).text;
        if (c.hard_link)
            put(d / "other.ini", changed);
        else
            put(d / "data.ini", changed);
        int status = in_child([&] {
            for (int frame = 0; frame < 30; ++frame) {
                s.settle();
                double v = settings::read_round_time(s);
                if (v != (c.hard_link ? 90 : 105)) return 1;  // busy: the last value read
                settings::read_round_time(s);
            }
            if (settings::step_round_time(s, 15)) return 2;  // kept, not stored
            if (!s.unsaved("data.ini") || !s.said.empty()) return 3;
            if (settings::read_round_time(s) != (c.hard_link ? 105 : 120)) return 4;
            s.clock = 101.9;
            s.settle();
            if (!s.said.empty()) return 5;
            s.clock = 102.1;
            s.settle();
            s.settle();
            if (s.said.size() != 1 ||
                s.said[0].find("busy for over 2 seconds") == std::string::npos)
                return 6;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name << (status == -1 ? ": it waited" : "");
        // The same in this process, then the lock is freed: the next frame stores the change.
        EXPECT_FALSE(settings::step_round_time(s, 15)) << c.name;
        h.release();
        s.settle();
        EXPECT_FALSE(s.unsaved("data.ini")) << c.name;
        EXPECT_EQ(slurp(d / "data.ini"), settings::with_round_time(file, 120).text) << c.name;
        EXPECT_EQ(settings::read_round_time(s), 120) << c.name;
    }
}

// After a write failed, once the store works again a copy shows and changes what is stored:
// copy A's kept change is stored on top of what copy B stored meanwhile, and both go on
// pressing at once; no change of either is lost, and each shows the value on disk.
TEST_F(Disk, AKeptChangeNeverOverrulesAnotherCopy) {
    constexpr int kTrials = 20, kPresses = 3;
    for (int trial = 0; trial < kTrials; ++trial) {
        fs::path d = dir / ("trial" + std::to_string(trial));
        fs::create_directory(d);
        put(d / "data.ini", file);
        ::chmod((d / "data.ini").c_str(), 0444);
        Files a(d.string());
        ASSERT_FALSE(settings::step_round_time(a, 15));  // read-only: kept
        ASSERT_EQ(settings::read_round_time(a), 105);
        ::chmod((d / "data.ini").c_str(), 0644);  // the store works again
        auto presses = [&](Files& s) {
            for (int k = 0; k < kPresses; ++k) {
                settings::step_round_time(s, 15);
                for (int wait = 0; s.unsaved("data.ini") && wait < 5000; ++wait) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    s.settle();
                }
                if (s.unsaved("data.ini")) return false;
            }
            return true;
        };
        pid_t b = ::fork();
        if (b == 0) {
            Files other(d.string());
            ::_exit(presses(other) ? 0 : 1);
        }
        // A's retry waits out its throttle, so B may well store first.
        std::this_thread::sleep_for(std::chrono::milliseconds(trial % 3));
        EXPECT_TRUE(presses(a)) << "trial " << trial;
        int status = 0;
        ::waitpid(b, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "trial " << trial;
        const double want = 90 + 15 * (1 + 2 * kPresses);
        EXPECT_EQ(settings::parse_round_time(slurp(d / "data.ini")), want) << "trial " << trial;
        EXPECT_EQ(settings::read_round_time(a), want) << "trial " << trial;
    }
}

// Ten copies pressing at once while another program keeps deleting data.ini.lock: each
// notices when the file it locked is no longer the one at the name, and no change is lost.
TEST_F(Disk, TenCopiesLoseNoChangeWhileTheLockFileIsDeleted) {
    constexpr int kTrials = 20, kCopies = 10, kChanges = 10;
    auto count = [](const std::optional<std::string>& bytes) {
        return bytes ? std::stoi(*bytes) : 0;
    };
    int lost = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        fs::path d = dir / ("trial" + std::to_string(trial));
        fs::create_directory(d);
        put(d / "counter", "0");
        // The deleter is a process of its own, not a thread: a process that forks while
        // another of its threads runs may hand a child a lock that thread held (the
        // sanitizers' allocator's, for one), and the child then waits on it for ever.
        const std::string lock = (d / "counter.lock").string();
        pid_t deleter = ::fork();
        ASSERT_GE(deleter, 0);
        if (deleter == 0) {
            for (;;) {
                ::unlink(lock.c_str());
                ::usleep(20);
            }
        }
        std::vector<pid_t> copies;
        for (int c = 0; c < kCopies; ++c) {
            pid_t pid = ::fork();
            if (pid == 0) {
                Files s(d.string());
                for (int k = 0; k < kChanges; ++k) {
                    s.update("counter", [&](const Storage::Current& cur) {
                        Storage::Edit e;
                        e.bytes = std::to_string(count(cur.base) + 1);
                        return e;
                    });
                    for (int wait = 0; s.unsaved("counter") && wait < 100000; ++wait) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        s.settle();
                    }
                    if (s.unsaved("counter")) ::_exit(1);
                }
                ::_exit(0);
            }
            copies.push_back(pid);
        }
        for (pid_t pid : copies) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_EQ(WEXITSTATUS(status), 0) << "trial " << trial;
        }
        ::kill(deleter, SIGKILL);
        ::waitpid(deleter, nullptr, 0);
        lost += kCopies * kChanges - std::stoi(slurp(d / "counter"));
    }
    EXPECT_EQ(lost, 0) << "of " << kTrials * kCopies * kChanges << " changes";
}

// A pipe, a device, a folder or a link where the lock file should be is refused without
// being opened (a process blocked on the pipe's other end stays blocked), and nothing hangs.
TEST_F(Disk, ALockFileThatIsNotARegularFileIsNeverOpened) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a link to a regular file",
         [](const fs::path& p) {
             put(p.string() + ".real", "");
             fs::create_symlink(p.string() + ".real", p);
         }},
    };
    for (auto& c : cases) {
        fs::path d = dir / ("case" + std::to_string(&c - cases));
        fs::create_directory(d);
        put(d / "data.ini", file);
        c.make(d / "data.ini.lock");
        std::optional<FifoWatch> watch;
        if (fs::is_fifo(fs::symlink_status(d / "data.ini.lock")))
            watch.emplace(d / "data.ini.lock");
        int status = in_child([&] {
            Files s(d.string());
            for (int k = 0; k < 20; ++k) settings::step_round_time(s, 15);
            if (s.said.size() != 1) return 1;
            if (s.said[0].find("not a regular file") == std::string::npos) return 2;
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (watch) {
            EXPECT_FALSE(watch->opened()) << c.name << ": the pipe was opened";
        }
        EXPECT_EQ(slurp(d / "data.ini"), file) << c.name;
    }
}

// data.ini swapped by rename, again and again, between a regular file and a named pipe: a
// reader never opens the pipe, however the swaps fall.
TEST_F(Disk, APipeSwappedInIsNeverOpened) {
    put(dir / "regular", file);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
    FifoWatch watch(dir / "pipe");
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        // Hard links to the one pipe, so the watcher sees any opening of it.
        std::string tmp = (dir / "swap").string(), target = (dir / "data.ini").string();
        for (bool pipe = false; !stop; pipe = !pipe) {
            ::link((dir / (pipe ? "pipe" : "regular")).c_str(), tmp.c_str());
            ::rename(tmp.c_str(), target.c_str());
            ++swaps;
        }
    });
    Files s(dir.string());
    int found = 0;
    // Reads for as long as 100,000 swaps take (the old code opened the pipe within a few
    // thousand), or until the pipe is opened.
    for (long k = 0; swaps < 100000 && k < 10000000 && !watch.opened(); ++k)
        if (settings::read_round_time(s) == 90) ++found;
    stop = true;
    swapper.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(watch.opened()) << "the pipe was opened";
    EXPECT_GT(found, 0) << "the regular file was read between swaps";
}

// A write never makes a file larger than a read takes: one that would grow past the limit
// is left, said, and the change kept; the next start reads the old value, not 60.
TEST_F(Disk, NothingIsWrittenThatWouldNotBeReadBack) {
    struct Case {
        std::size_t size;  // of the file before the press: "tiempo=90" becomes "tiempo=105"
        bool stored;
    } cases[] = {{FileStorage::kMaxBytes, false}, {FileStorage::kMaxBytes - 1, true}};
    for (auto& c : cases) {
        std::string head = "[Datos]\ntiempo=90\n;";
        std::string text = head + std::string(c.size - head.size() - 1, 'x') + "\n";
        ASSERT_EQ(text.size(), c.size);
        put(dir / "data.ini", text);
        Files s(dir.string());
        EXPECT_EQ(settings::step_round_time(s, 15), c.stored) << c.size;
        EXPECT_EQ(settings::read_round_time(s), 105) << c.size;
        Files next(dir.string());
        EXPECT_EQ(settings::read_round_time(next), c.stored ? 105 : 90) << c.size;
        EXPECT_LE(fs::file_size(dir / "data.ini"), FileStorage::kMaxBytes) << c.size;
        EXPECT_EQ(s.said.size(), c.stored ? 0u : 1u) << c.size;
        if (!c.stored) {
            EXPECT_NE(s.said[0].find("larger than a settings file can be"), std::string::npos);
        }
    }
}

// What is said carries no raw control bytes: a link whose target holds a newline and
// terminal escapes is named with them escaped, on one line.
TEST_F(Disk, MessagesEscapeWhatIsNotPrintable) {
    std::string target = "gone\nronda: forged line\x1b[31m\x9b\xc2\x9b";
    fs::create_symlink(dir / target / "data.ini", dir / "data.ini");
    Files s(dir.string());
    EXPECT_FALSE(settings::step_round_time(s, 15));
    ASSERT_EQ(s.said.size(), 1u);
    for (char ch : s.said[0]) {
        auto b = static_cast<unsigned char>(ch);
        EXPECT_TRUE(b >= 0x20 && b != 0x7f) << "byte " << int(b) << " in " << s.said[0];
    }
    EXPECT_NE(s.said[0].find("gone\\x0Aronda: forged line\\x1B[31m\\x9B\\xC2\\x9B"),
              std::string::npos)
        << s.said[0];
}

// A crash mid-write leaves a temporary: the next write clears the app's own stale ones
// beside data.ini, and nothing else.
TEST_F(Disk, StaleTemporariesAreClearedAtTheNextWrite) {
    struct Case {
        std::string name, file;
        int age_seconds;
        bool link = false, nobody = false;
        bool cleared;
    } cases[] = {
        {"ours, stale", ".data.ini.Ab3xYz", 600, false, false, true},
        {"ours, fresh (a copy writing now)", ".data.ini.Ab3xY0", 30, false, false, false},
        {"another pattern", ".data.ini.tmp", 600, false, false, false},
        {"another file's", ".other.ini.Ab3xYz", 600, false, false, false},
        {"a link of that pattern", ".data.ini.Ab3xY1", 600, true, false, false},
        {"someone else's", ".data.ini.Ab3xY2", 600, false, true, false},
    };
    put(dir / "data.ini", file);
    put(dir / "victim", "keep");
    for (auto& c : cases) {
        fs::path p = dir / c.file;
        if (c.link)
            fs::create_symlink(dir / "victim", p);
        else
            put(p, "[Datos]\ntiempo=30\n");
        if (c.nobody) ::lchown(p.c_str(), kNobody, kNobody);
        struct timespec t[2];
        t[0].tv_sec = t[1].tv_sec = ::time(nullptr) - c.age_seconds;
        t[0].tv_nsec = t[1].tv_nsec = 0;
        ::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW);
    }
    Files s(dir.string());
    ASSERT_TRUE(settings::step_round_time(s, 15));
    for (auto& c : cases)
        EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.file)), c.cleared) << c.name;
    EXPECT_EQ(slurp(dir / "victim"), "keep");
    // And a temporary left by a write that died before its rename.
    auto left = s.write_temp("data.ini", "[Datos]\ntiempo=30\n");
    ASSERT_TRUE(left);
    struct timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    ::utimensat(AT_FDCWD, left->c_str(), old, 0);
    ASSERT_TRUE(settings::step_round_time(s, 15));
    EXPECT_FALSE(fs::exists(*left));
    EXPECT_EQ(settings::read_round_time(s), 120);
}

}  // namespace
}  // namespace ronda::testing
