// The three sounds as ronda-sim --sounds writes them, measured the way a phone speaker in a
// noisy room meets them: length, peak level, and where their energy lies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "platform/synth.h"
#include "sound_measure.h"

namespace ronda {
namespace {

namespace fs = std::filesystem;

struct SimRun {
    std::string out;
    int status;
};

// The script becomes printf's format string inside single quotes, so callers write a newline as
// "\\n" and printf expands it; a single quote or a percent sign in a script would not arrive as
// written.
SimRun sim(const std::string& args, const std::string& script) {
    std::string cmd = "printf '" + script + "' | " + std::string(RONDA_SIM) + " " + args + " 2>&1";
    SimRun r{"", -1};
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    // A shell reports the status of a pipeline's last command, so this is the simulator's status
    // and not printf's.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// One simulator run serves every test of the suite: the folder and the run's result are static,
// filled once before the first test, and the tests only read them.
class SoundFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("ronda-sounds-" + std::to_string(::getpid()));
        // Files left by an earlier process with the same id must not pass for this run's output.
        // It also means the simulator has to create both folder levels itself.
        fs::remove_all(dir_);
        run_ = sim("--sounds " + (dir_ / "out").string(), "frames 1\\nstate\\n");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static measure::Wav wav(const std::string& name) {
        auto w = measure::read_wav((dir_ / "out" / (name + ".wav")).string());
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and an empty Wav goes back. Callers check for empty samples before
        // dividing by its rate, which is then 0.
        EXPECT_TRUE(w) << name << ".wav is a 16-bit PCM WAV file";
        return w.value_or(measure::Wav{});
    }
    static fs::path dir_;
    static SimRun run_;
};
fs::path SoundFiles::dir_;
SimRun SoundFiles::run_;

TEST_F(SoundFiles, AreWrittenAndTheScriptStillRuns) {
    EXPECT_EQ(run_.status, 0) << run_.out;
    EXPECT_NE(run_.out.find("\"state\""), std::string::npos) << run_.out;
    for (Sound s : {Sound::clic, Sound::muestrapalabra, Sound::fallo}) {
        measure::Wav w = wav(std::string(sound_name(s)));
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, kSoundRate);
        // Exactly what the app plays, to the 16-bit step.
        std::vector<float> played = synthesize(s, kSoundRate);
        // Equal sizes must be certain before the loop indexes both vectors with one counter.
        ASSERT_EQ(w.samples.size(), played.size()) << sound_name(s);
        for (size_t k = 0; k < played.size(); ++k)
            ASSERT_NEAR(w.samples[k], played[k], 2.0 / 32768) << sound_name(s) << " at " << k;
    }
}

TEST_F(SoundFiles, TheBuzzerCarriesOnAPhoneSpeaker) {
    measure::Wav w = wav("fallo");
    ASSERT_FALSE(w.samples.empty());
    EXPECT_GE(measure::seconds(w.samples, w.rate), 1.0);
    // -1 dBFS is an amplitude of about 0.891, so with the clipping check below the peak must lie
    // between that and 32767/32768.
    EXPECT_GE(measure::peak_dbfs(w.samples), -1.0) << "within 1 dB of full scale";
    EXPECT_EQ(measure::clipped(w.samples), 0) << "no sample at the ends of the range";
    measure::Spectrum sp(w.samples, w.rate);
    EXPECT_GE(sp.share(400, 4000), 0.70) << "energy where a phone speaker plays it";
}

TEST_F(SoundFiles, NoSoundSpendsEnergyBelowWhatAPhonePlays) {
    struct Case {
        const char* name;
        // As amplitudes, -6, -4 and -1 dBFS are about 0.50, 0.63 and 0.89.
        double min_peak_dbfs;  // loud enough to be heard over talk
    } cases[] = {{"clic", -6}, {"muestrapalabra", -4}, {"fallo", -1}};
    for (auto& c : cases) {
        measure::Wav w = wav(c.name);
        ASSERT_FALSE(w.samples.empty()) << c.name;
        measure::Spectrum sp(w.samples, w.rate);
        std::printf(
            "figure: %s.wav: %.3f s, peak %.2f dBFS, energy below 200 Hz %.1f%%, "
            "400-4000 Hz %.1f%%\n",
            c.name, measure::seconds(w.samples, w.rate), measure::peak_dbfs(w.samples),
            100 * sp.share(0, 200), 100 * sp.share(400, 4000));
        // The band starts at 0 Hz, so a constant offset in the samples counts against the 2% too.
        EXPECT_LE(sp.share(0, 200), 0.02) << c.name;
        EXPECT_GE(measure::peak_dbfs(w.samples), c.min_peak_dbfs) << c.name;
        EXPECT_EQ(measure::clipped(w.samples), 0) << c.name;
    }
}

TEST(SoundOption, AFolderThatCannotBeMadeStopsTheRun) {
    // A regular file already holds this path, so no folder can be made there.
    fs::path file = fs::temp_directory_path() / ("ronda-sounds-file-" + std::to_string(::getpid()));
    std::ofstream(file) << "not a folder";
    SimRun r = sim("--sounds " + file.string(), "frames 1\\n");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--sounds"), std::string::npos) << r.out;
    fs::remove(file);
    EXPECT_EQ(sim("--sounds", "").status, 2) << "a folder must follow";
}

// The measures themselves, on signals whose answers are known.
TEST(SoundMeasure, FindsAToneInItsBandAndItsPeak) {
    std::vector<float> tone(48000);
    for (size_t k = 0; k < tone.size(); ++k)
        tone[k] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * k / 48000.0));
    // The 48000 samples are padded to 65536, which puts 1000 Hz at bin 1365.33, between two bins;
    // some energy leaks to the neighbours, hence a band and 0.99 rather than 1.
    measure::Spectrum sp(tone, 48000);
    EXPECT_GT(sp.share(900, 1100), 0.99);
    EXPECT_LT(sp.share(0, 400), 0.01);
    // 20 * log10(0.5) is -6.02, and sample 12 falls exactly on the crest of the sine.
    EXPECT_NEAR(measure::peak_dbfs(tone), -6.02, 0.01);
    std::string bytes = wav_file(tone, 48000);
    fs::path f = fs::temp_directory_path() / ("ronda-tone-" + std::to_string(::getpid()) + ".wav");
    std::ofstream(f, std::ios::binary) << bytes;
    auto back = measure::read_wav(f.string());
    // Removed before the assertion, which would otherwise leave the file behind on failure.
    fs::remove(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples.size(), tone.size());
    EXPECT_EQ(measure::clipped(back->samples), 0);
    EXPECT_EQ(measure::clipped(std::vector<float>{0.1f, 1.0f, -1.0f}), 2);
}

}  // namespace
}  // namespace ronda
