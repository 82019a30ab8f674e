// ronda-sim as a command: its arguments, its errors, its data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
    std::string out;
    int status;
};

// Runs a shell command line (the simulator among it) and gives its standard output.
Result shell(const std::string& cmd) {
    Result r{"", -1};
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
    return r;
}

// Runs the simulator with `args`, feeding `script` on standard input; stderr joins stdout.
Result sim(const std::string& args, const std::string& script) {
    std::string path = std::filesystem::temp_directory_path() /
                       ("ronda-sim-test-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << script;
    Result r = shell(std::string(RONDA_SIM) + " " + args + " < " + path + " 2>&1");
    std::filesystem::remove(path);
    return r;
}

TEST(Sim, BadScriptsStopWithStatusTwoNamingTheLine) {
    struct Case {
        std::string script, says;
    } cases[] = {
        {"frames 1\ntap nadie\n", "line 2"},
        {"frames x\n", "line 1"},
        {"frames 2\n\n# note\nbogus\n", "line 4"},
        {"down 10\n", "line 1"},
        {"hold oesp\n", "line 1"},
        {"frames 1\ntap oing\nframes 1\ntap oesp\n", "no object named 'oesp'"},
    };
    for (auto& c : cases) {
        Result r = sim("", c.script);
        EXPECT_EQ(r.status, 2) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
    }
    EXPECT_EQ(sim("--display 12", "").status, 2);
    EXPECT_EQ(sim("--frobnicate", "").status, 2);
}

// What the system refuses (no temporary folder, a path too long, a loop of links, a folder
// one may not enter, output nowhere to go) is said in one line, with status 2: never an
// abort, never a run that looks fine with its output lost.
TEST(Sim, SystemFailuresAreSaidWithStatusTwo) {
    namespace fs = std::filesystem;
    fs::path d = fs::temp_directory_path() / ("ronda-sim-sys-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "closed");
    ::chmod((d / "closed").c_str(), 0);
    ::chmod(d.c_str(), 0755);
    fs::create_symlink(d / "loop-b", d / "loop-a");
    fs::create_symlink(d / "loop-a", d / "loop-b");
    const std::string sim = RONDA_SIM, quiet = " </dev/null 2>&1";
    // As the user nobody when run as root, whom a folder of mode 0 keeps out.
    const std::string as_nobody =
        ::getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string longest(5000, 'a');
    struct Case {
        std::string name, cmd, says;
    } cases[] = {
        {"no temporary folder", "TMPDIR=/nonexistent " + sim + quiet, "temporary folder"},
        {"a data folder name too long", sim + " --data-dir /tmp/" + longest + quiet, "--data-dir"},
        {"a data folder in a loop of links", sim + " --data-dir " + (d / "loop-a").string() + quiet,
         "--data-dir"},
        {"a data folder one may not enter",
         as_nobody + sim + " --data-dir " + (d / "closed" / "sub").string() + quiet, "--data-dir"},
        {"a sounds folder name too long", sim + " --sounds /tmp/" + longest + quiet, "--sounds"},
        {"output to a full disk", sim + " </dev/null 2>&1 >/dev/full", "cannot write the output"},
    };
    for (auto& c : cases) {
        Result r = shell(c.cmd);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.rfind("ronda-sim: ", 0), 0u) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.find("terminate"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": " << r.out;
    }
    ::chmod((d / "closed").c_str(), 0755);
    fs::remove_all(d);
}

// A line is at most 4096 characters, its line ending not counted: "\r\n" as well as "\n".
TEST(Sim, TheLongestLineMayEndInCrLf) {
    struct Case {
        std::string name, ending;
        std::size_t length;
        int status;
    } cases[] = {
        {"4096 and LF", "\n", 4096, 0},
        {"4096 and CR LF", "\r\n", 4096, 0},
        {"4097 and CR LF", "\r\n", 4097, 2},
        {"4097 and LF", "\n", 4097, 2},
    };
    for (auto& c : cases) {
        std::string line = "#" + std::string(c.length - 1, 'x') + c.ending;
        Result r = sim("", line + "frames 1\nstate\n");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.out.substr(0, 200);
        if (c.status == 0) {
            EXPECT_NE(r.out.find("\"state\""), std::string::npos) << c.name;
        } else {
            EXPECT_NE(r.out.find("longer than 4096"), std::string::npos) << c.name;
        }
    }
}

TEST(Sim, ExitLineEndsTheRun) {
    Result r = sim("", "frames 1\ntap oing\nframes 1\nhold obotonsalir 3\nstate\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("{\"frame\":4,\"exit\":true}"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"state\""), std::string::npos) << "nothing runs after the exit";
}

TEST(Sim, DataDirKeepsTheRoundTimeAcrossRuns) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ronda-sim-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string args = "--data-dir " + dir.string();
    sim(args, "frames 1\ntap oing\nframes 1\ntap obotonajustes\nframes 1\ntap osuma\nframes 12\n");
    Result r = sim(args, "frames 1\ntap oing\nframes 1\ntap obotonajustes\nframes 2\nstate\n");
    EXPECT_NE(r.out.find("{\"text\":\"75\""), std::string::npos) << r.out;
    std::ifstream in(dir / "data.ini");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("tiempo = 75"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

TEST(Sim, SeedMakesDrawsRepeat) {
    std::string script =
        "frames 1\ntap oing\nframes 1\ntap obotonjugar\nframes 1\ntap password\n"
        "frames 1\ntap obotonnuevotema\nframes 1\nstate\n";
    Result a = sim("--seed 42", script), b = sim("--seed 42", script), c = sim("--seed 43", script);
    EXPECT_EQ(a.out, b.out);
    auto numero = [](const std::string& s) { return s.substr(s.find("\"numero\"")); };
    ASSERT_NE(a.out.find("\"numero\""), std::string::npos);
    EXPECT_NE(numero(a.out).substr(0, 40), numero(c.out).substr(0, 40));
}

// Unbounded input is refused with status 2 and a one-line message that quotes at most 80
// characters of what it refuses.
TEST(Sim, UnboundedInputIsRefused) {
    struct Case {
        std::string name, args, script, says;
    } cases[] = {
        {"frames beyond the cap", "", "frames 100000001\n", "at most 100000000"},
        {"a hold beyond the cap", "", "frames 1\nhold oing 999999999999999999\n", "at most"},
        {"a line of 10 000 characters", "", "frames 1\n# " + std::string(10000, 'x') + "\n",
         "line 2: longer than 4096"},
        {"a long bad line", "", "bogus " + std::string(3000, 'y') + "\n", "line 1"},
        {"a long unknown word", "", std::string(3000, 'w') + "\n", "line 1: unknown command"},
        {"a long name", "", "frames 1\ntap " + std::string(3000, 'n') + "\n", "no object named"},
        {"a folder as the script", "/tmp", "", "is not a file"},
        {"an option of 10 000 characters", "--" + std::string(10000, 'z'), "", "unknown option"},
    };
    for (auto& c : cases) {
        Result r = sim(c.args, c.script);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out.substr(0, 300);
        auto first = r.out.substr(0, r.out.find('\n'));
        EXPECT_LT(first.size(), 200u) << c.name;
    }
    // The cap itself is a number of frames a script may ask for (here with an early exit).
    Result r = sim("", "frames 1\ntap oing\nframes 1\nhold obotonsalir 100000000\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Sim, BannersOfNoSizeArePlaced) {
    struct Case {
        std::string banner, line;
    } cases[] = {
        {"0x0", "{\"frame\":1,\"banner\":{\"x\":720,\"y\":1280}}"},
        {"480x0", "{\"frame\":1,\"banner\":{\"x\":240,\"y\":1280}}"},
        {"0x50", "{\"frame\":1,\"banner\":{\"x\":720,\"y\":1230}}"},
    };
    for (auto& c : cases) {
        Result r = sim("--banner " + c.banner, "frames 1\n");
        EXPECT_EQ(r.status, 0) << c.banner << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.banner << ": " << r.out;
    }
}

// State lines print numbers with the fewest digits that read back exactly.
TEST(Sim, StateNumbersReadBackExactly) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ronda-sim-num-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (std::string v : {"1234567.5", "0.1", "299.75", "123456789012.25"}) {
        std::ofstream(dir / "data.ini") << "[Datos]\ntiempo=" << v << "\n";
        Result r = sim("--data-dir " + dir.string(),
                       "frames 1\ntap oing\nframes 1\ntap obotonjugar\nframes 1\ntap eight\n"
                       "frames 2\nstate\n");
        EXPECT_NE(r.out.find("\"tiempo\":" + v + ","), std::string::npos) << v << ": " << r.out;
    }
    std::filesystem::remove_all(dir);
}

// Two copies of the app on one folder, pressing plus and minus as fast as they can: every
// change lands (the value ends where it began) and every other byte of the file stays.
TEST(Sim, TwoCopiesOnOneFolderLoseNoChange) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ronda-sim-two-" + std::to_string(::getpid()));
    const std::string file = "; made by hand\n[Datos]\ntiempo=90\nvolumen=3\n\n[Extra]\nk=v\n";
    std::string script = "frames 1\ntap oing\nframes 1\ntap obotonajustes\nframes 1\n";
    for (int k = 0; k < 300; ++k) script += "tap osuma\nframes 10\ntap oresta\nframes 10\n";
    auto path = dir / "script.txt";
    for (int trial = 0; trial < 3; ++trial) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "data.ini") << file;
        std::ofstream(path) << script;
        std::string cmd = std::string(RONDA_SIM) + " --data-dir " + (dir / "data").string() + " " +
                          path.string() + " >/dev/null 2>&1";
        FILE* a = ::popen(cmd.c_str(), "r");
        FILE* b = ::popen(cmd.c_str(), "r");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(::pclose(a), 0);
        EXPECT_EQ(::pclose(b), 0);
        std::ifstream in(dir / "data" / "data.ini");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, file) << "trial " << trial;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

// The state names the canvas the display gives, and each text its font's height in units; a
// tap by name lands on the control where that canvas puts it.
TEST(Sim, StateCarriesTheCanvasAndTextSizes) {
    struct Case {
        std::string display, canvas;
    } cases[] = {{"", "\"canvas\":[360,640]"},
                 {"--display 390x844", "\"canvas\":[360,779]"},
                 {"--display 1080x2400", "\"canvas\":[360,800]"},
                 {"--display 1024x768", "\"canvas\":[360,640]"}};
    for (auto& c : cases) {
        Result r = sim(c.display, "frames 1\ntap oing\nframes 1\nstate\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("\"screen\":\"menu2\""), std::string::npos) << c.display;
        EXPECT_NE(r.out.find(c.canvas), std::string::npos) << c.display << r.out;
        EXPECT_NE(r.out.find("{\"text\":\"PLAY\",\"font\":\"font0\",\"size\":26,\"x\":"),
                  std::string::npos)
            << r.out;
    }
    Result rules = sim("--display 390x844",
                       "frames 1\ntap oing\nframes 1\ntap obotonjugar\nframes 1\ntap eight\n"
                       "frames 1\ntap obotonjuego\nframes 1\nstate\n");
    EXPECT_NE(rules.out.find("\"font\":\"font1\",\"size\":14,\"x\":180,\"y\":0,"),
              std::string::npos)
        << rules.out;
}
