// ronda-sim as a command: its arguments, its errors, its data folder.
#include <gtest/gtest.h>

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

// Runs the simulator with `args`, feeding `script` on standard input; stderr joins stdout.
Result sim(const std::string& args, const std::string& script) {
    std::string path = std::filesystem::temp_directory_path() /
                       ("ronda-sim-test-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << script;
    std::string cmd = std::string(RONDA_SIM) + " " + args + " < " + path + " 2>&1";
    Result r{"", -1};
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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
