// data.ini on a real disk, tried as an attacker and as an unlucky user would: planted links,
// pipes, unreadable and read-only files, links of both kinds, permissions, full disks and
// vanished folders. Cases that need permissions to bind run in a child process as the user
// nobody when the tests run as root; cases that could hang run in a child with a time limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace ronda::testing
