// The round time: its store in data.ini, and the settings screen's plus and minus.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "harness.h"
#include "platform/file_storage.h"
#include "play/play.h"
#include "settings/settings.h"

namespace ronda::testing {
namespace {

namespace fs = std::filesystem;

// Checks the round time from its text in data.ini up to the screens that use it. The store tests
// call parse, read, write and step on an in-memory storage and compare the file byte by byte; the
// screen tests open the settings screen through Settings, tap plus or minus, and let frames pass
// until the delayed change lands. Both rest on one rule: when the file cannot be read or changed,
// the value lives on in memory and the failure is said once. The last tests repeat the basics on
// real folders.
struct Settings : Harness {
    // Without a file the storage starts empty, which stands for a first run; with idioma 0 no
    // language is chosen. The file must be stored before the screen opens, because the value is
    // read as soon as it shows.
    explicit Settings(std::optional<std::string> file = std::nullopt, int idioma = 2) {
        if (file) storage.files["data.ini"] = *file;
        if (idioma) choose_language(idioma);
        tap("obotonajustes");
        run(1);
    }
    // Goes through the same reader as the game, so after a refused write it gives the value in
    // memory and not what the file holds. Tests that care about the file compare its bytes.
    double stored() { return settings::read_round_time(storage); }
    // The value is drawn twice; the colour picks the dark copy, and the height range keeps the
    // title and the back label out.
    std::string value_shown() {
        for (auto& t : texts())
            if (t.color == palette::ink && t.y > 100 && t.y < 220) return t.text;
        return "";
    }
};

TEST(RoundTimeStore, ReadsDefaultsAndValues) {
    // The whole value must be a finite decimal number, apart from blanks around it: 12.5 and -15
    // pass, while hex, nan, an overflowing 1e999, quotes or a trailing note fall back to 60.
    // Section and key ignore case, and the last matching line wins. The case with a NUL passes its
    // length, 20, because building a string from a plain literal would stop at the first NUL.
    struct Case {
        std::string text;
        double want;
    } cases[] = {
        {"", 60},
        {"garbage \x01\x02\xff", 60},
        {"[Otra]\ntiempo=90\n", 60},
        {"[Datos]\nvolumen=3\n", 60},
        {"[Datos]\ntiempo=abc\n", 60},
        {"[Datos]\ntiempo=1e999\n", 60},
        {"[Datos]\ntiempo=nan\n", 60},
        {"[Datos]\ntiempo=0x20\n", 60},
        {"[Datos]\ntiempo=\n", 60},
        {"[Datos]\ntiempo=75\n", 75},
        {"[Datos]\r\ntiempo = 120\r\n", 120},
        {"; note\n[Datos]\ntiempo=12.5\n", 12.5},
        {"[Datos]\ntiempo=-15\n", -15},
        {"[Datos]\ntiempo=\"45\"\n", 60},
        {std::string("\0\n[Datos]\ntiempo=90\n", 20), 90},  // read past a NUL byte
        {"[Datos]\ntiempo=30\ntiempo=45\n", 45},            // the last one counts
        {"[Datos]\ntiempo=30\n[Otra]\n[datos]\nTIEMPO = 45\n", 45},
        {"tiempo=90\n[Datos]\n", 60},        // before any section: not the round time
        {"[Datos\ntiempo=90\n", 60},         // an unclosed header opens no [Datos]
        {"[Datos]\n[Sec\ntiempo=90\n", 60},  // ... and ends the one before
        {"\xEF\xBB\xBF[Datos]\ntiempo=105\n", 105},
        {"[Datos]\ntiempo=75 ; note\n", 60},
    };
    for (auto& c : cases) EXPECT_EQ(settings::parse_round_time(c.text), c.want) << c.text;
    // A missing file gives the same default as an empty text.
    headless::MemoryStorage empty;
    EXPECT_EQ(settings::read_round_time(empty), 60);
}

TEST(RoundTimeStore, WritingKeepsEverythingElse) {
    headless::MemoryStorage s;
    s.files["data.ini"] =
        "; made by hand\n[Datos]\n; the round\ntiempo=60\nvolumen=3\n\n[Extra]\nclave=valor\n";
    ASSERT_TRUE(settings::write_round_time(s, 75));
    EXPECT_EQ(
        s.files["data.ini"],
        "; made by hand\n[Datos]\n; the round\ntiempo=75\nvolumen=3\n\n[Extra]\nclave=valor\n");
    // 12.25 has an exact binary form, so the comparison after writing and reading can be exact.
    ASSERT_TRUE(settings::write_round_time(s, 12.25));
    EXPECT_EQ(settings::read_round_time(s), 12.25) << "a fraction reads back as written";
    EXPECT_TRUE(s.said.empty());
}

// A write changes the value of the tiempo line alone (or adds the line, or the section) and
// keeps every other byte: comments at the end, NUL bytes, duplicates, odd lines, unclosed
// headers, line endings and bytes of any encoding.
TEST(RoundTimeStore, AWriteChangesOnlyTheTiempoLine) {
    using namespace std::string_literals;
    // An existing line keeps its own spacing, so "tiempo =  60  " becomes "tiempo =  75  ", while
    // an added line is written as "tiempo = 75" with the file's line ending. A last line without a
    // newline gets one before anything is added after it. The s suffix keeps the bytes behind a
    // NUL, which a plain literal would lose.
    struct Case {
        std::string name, before, after;
    } cases[] = {
        {"no file yet", "", "[Datos]\ntiempo = 75\n"},
        {"a comment at the end", "[Datos]\ntiempo=60\n; the end\n",
         "[Datos]\ntiempo=75\n; the end\n"},
        {"a comment at the end, no newline", "[Datos]\ntiempo=60\n;x", "[Datos]\ntiempo=75\n;x"},
        {"what follows a NUL byte", "[Datos]\ntiempo=60\n\0after\n[Extra]\nk=v\n"s,
         "[Datos]\ntiempo=75\n\0after\n[Extra]\nk=v\n"s},
        {"a NUL byte before the section", "\0\n[Datos]\ntiempo=60\n"s, "\0\n[Datos]\ntiempo=75\n"s},
        {"duplicate keys: the last one is the value", "[Datos]\ntiempo=30\ntiempo = 45\nx=1\nx=2\n",
         "[Datos]\ntiempo=30\ntiempo = 75\nx=1\nx=2\n"},
        {"duplicate sections", "[Datos]\ntiempo=30\n[Datos]\nb=1\n",
         "[Datos]\ntiempo=75\n[Datos]\nb=1\n"},
        {"lines without =", "[Datos]\njust words\ntiempo=60\nmore words\n",
         "[Datos]\njust words\ntiempo=75\nmore words\n"},
        {"an unclosed header", "[Datos]\ntiempo=60\n[Sec\nkey=1\n",
         "[Datos]\ntiempo=75\n[Sec\nkey=1\n"},
        {"an unclosed header before [Datos]", "[Sec\ntiempo=1\n[Datos]\ntiempo=60\n",
         "[Sec\ntiempo=1\n[Datos]\ntiempo=75\n"},
        {"CRLF and blanks around the value", "[Datos]\r\ntiempo =  60  \r\n",
         "[Datos]\r\ntiempo =  75  \r\n"},
        {"mixed line endings", "a=1\r\n[Datos]\ntiempo=60\r\nb=2\n",
         "a=1\r\n[Datos]\ntiempo=75\r\nb=2\n"},
        {"any encoding", "; año 中文 \xff\xfe\n[Datos]\ntiempo=60\n",
         "; año 中文 \xff\xfe\n[Datos]\ntiempo=75\n"},
        {"a byte-order mark", "\xEF\xBB\xBF[Datos]\ntiempo=60\n",
         "\xEF\xBB\xBF[Datos]\ntiempo=75\n"},
        {"other case", "[datos]\nTiempo=60\n", "[datos]\nTiempo=75\n"},
        {"an empty value", "[Datos]\ntiempo=\n", "[Datos]\ntiempo=75\n"},
        {"no key: added under the header", "[Datos]\r\nvolumen=3\r\n[Otra]\r\n",
         "[Datos]\r\ntiempo = 75\r\nvolumen=3\r\n[Otra]\r\n"},
        {"no key, header at the very end", "; x\n[Datos]", "; x\n[Datos]\ntiempo = 75"},
        {"no section, no newline at the end", "[Otra]\nk=v", "[Otra]\nk=v\n[Datos]\ntiempo = 75\n"},
        {"no section, CRLF file", "[Otra]\r\nk=v\r\n",
         "[Otra]\r\nk=v\r\n[Datos]\r\ntiempo = 75\r\n"},
        {"a tiempo of another section stays", "[Otra]\ntiempo=5\n",
         "[Otra]\ntiempo=5\n[Datos]\ntiempo = 75\n"},
    };
    for (auto& c : cases) {
        headless::MemoryStorage s;
        // An empty text here means that no file exists, not that an empty one does.
        if (!c.before.empty()) s.files["data.ini"] = c.before;
        EXPECT_TRUE(settings::write_round_time(s, 75)) << c.name;
        EXPECT_EQ(s.files["data.ini"], c.after) << c.name;
        // Reading back checks that writer and reader agree on which line counts, above all with
        // duplicate keys and sections.
        EXPECT_EQ(settings::read_round_time(s), 75) << c.name;
        EXPECT_TRUE(s.said.empty()) << c.name;
    }
}

// Too odd to place the value in safely: nothing is written, it is said once, and the game
// goes on with the new value in memory.
TEST(RoundTimeStore, AFileTooOddIsLeftAndSaidSo) {
    // Each sample has a carriage return with no line feed after it: one uses them as its only line
    // ends, the other has a single one at the end.
    for (std::string odd : {"[Datos]\rtiempo=60\r", "[Datos]\ntiempo=60\r"}) {
        headless::MemoryStorage s;
        s.files["data.ini"] = odd;
        EXPECT_FALSE(settings::write_round_time(s, 75));
        // The second refusal must stay silent, which the count of one message below verifies.
        EXPECT_FALSE(settings::write_round_time(s, 75));
        EXPECT_EQ(s.files["data.ini"], odd);
        ASSERT_EQ(s.said.size(), 1u);
        EXPECT_NE(s.said[0].find("carriage return"), std::string::npos) << s.said[0];
        EXPECT_EQ(settings::read_round_time(s), 75);
    }
}

TEST(SettingsScreen, FirstRunShowsSixtyAndFirstPlusWritesSeventyFive) {
    Settings h;
    EXPECT_EQ(h.value_shown(), "60");
    // Opening the screen shows the default without creating a file; the first change does that.
    EXPECT_TRUE(h.storage.files.empty());
    h.tap("osuma");
    h.run(10);
    EXPECT_EQ(h.stored(), 75);
    EXPECT_EQ(h.value_shown(), "75");
}

TEST(SettingsScreen, OneChangePerHoldInTheTenthFrameAfterIt) {
    // The lengths lie on both sides of the ten-frame delay, so a hold longer than the delay must
    // still give no change before release and just one after it.
    for (int len : {1, 2, 9, 10, 45}) {
        Settings h;
        h.down("osuma");
        for (int k = 0; k < len; ++k) {
            h.run(1);
            EXPECT_EQ(h.value_shown(), "60") << "held " << len;
        }
        h.up();
        // Nine frames after release nothing has changed yet; the tenth carries the change, and the
        // new value is drawn in that same frame.
        h.run(9);
        EXPECT_EQ(h.stored(), 60) << len;
        h.run(1);
        EXPECT_EQ(h.stored(), 75) << len;
        EXPECT_EQ(h.value_shown(), "75") << "shows in the frame it lands";
        h.run(30);
        EXPECT_EQ(h.stored(), 75) << len;
    }
}

TEST(SettingsScreen, TapsBoundsAndSeparateTimers) {
    // The limits test the value before the step of 15, not the result. Plus works below 300, so
    // 299 goes to 314 and then stops; minus works above 15, so 16 goes to 1 and then stops. A tap
    // while the same button's change is pending adds nothing, but one in the tenth frame comes as
    // the first change lands and starts its own, giving 90. Plus and minus wait separately, so
    // both land and cancel out.
    struct Case {
        std::string name;
        std::optional<std::string> file;
        std::vector<std::pair<std::string, int>> taps;  // control, frames to wait after it
        double want;
    } cases[] = {
        {"two quick taps give one change", std::nullopt, {{"osuma", 3}, {"osuma", 20}}, 75},
        {"second tap lands in the change frame", std::nullopt, {{"osuma", 9}, {"osuma", 20}}, 90},
        {"two spaced taps give two", std::nullopt, {{"osuma", 15}, {"osuma", 15}}, 90},
        {"plus then minus ends where it began", std::nullopt, {{"osuma", 2}, {"oresta", 20}}, 60},
        {"300 is the top", "[Datos]\ntiempo=300\n", {{"osuma", 15}}, 300},
        {"15 is the bottom", "[Datos]\ntiempo=15\n", {{"oresta", 15}}, 15},
        {"299 goes to 314 once", "[Datos]\ntiempo=299\n", {{"osuma", 15}, {"osuma", 15}}, 314},
        {"314 minus gives 299", "[Datos]\ntiempo=314\n", {{"oresta", 15}}, 299},
        {"16 minus gives 1, then nothing",
         "[Datos]\ntiempo=16\n",
         {{"oresta", 15}, {"oresta", 15}},
         1},
        {"400 minus gives 385", "[Datos]\ntiempo=400\n", {{"oresta", 15}}, 385},
        {"0 plus gives 15", "[Datos]\ntiempo=0\n", {{"osuma", 15}}, 15},
    };
    for (auto& c : cases) {
        Settings h(c.file);
        for (auto& [control, wait] : c.taps) {
            h.tap(control);
            h.run(wait);
        }
        EXPECT_EQ(h.stored(), c.want) << c.name;
    }
}

TEST(SettingsScreen, ChangeLandsBeforeBackLeaves) {
    Settings h;
    h.tap("osuma");
    h.tap("obotonvolver");
    // Stepping frame by frame checks the value in the very first frame after the screen has gone,
    // so a change that landed later would be noticed.
    while (h.world().screen_name() == "settings") {
        h.run(1);
        if (h.world().screen_name() == "settings") continue;
        EXPECT_EQ(h.stored(), 75);
    }
    EXPECT_EQ(h.stored(), 75);
    h.open_game("pictionary");
    // The play screen must start from the changed time, which shows that the change reaches the
    // game and not just the settings screen.
    EXPECT_EQ(play::play_state(h.world())->tiempo, 75);
}

TEST(SettingsScreen, TitleAndLabelsPerLanguage) {
    struct Case {
        int idioma;
        std::vector<std::string> dark;
    } cases[] = {{1, {"60", "AJUSTES", "VOLVER"}}, {2, {"60", "SETTINGS", "GO BACK"}}};
    for (auto& c : cases) {
        Settings h(std::nullopt, c.idioma);
        std::vector<std::string> dark, light;
        // Sorts by colour while keeping the drawing order, so the light list can be compared with
        // the first two dark texts, value and title.
        for (auto& t : h.texts()) (t.color == palette::ink ? dark : light).push_back(t.text);
        EXPECT_EQ(dark, c.dark);
        EXPECT_EQ(light, std::vector<std::string>(c.dark.begin(), c.dark.begin() + 2))
            << "value and title have a light copy, the back label has none";
        EXPECT_TRUE(h.shows_image("sreloj"));
    }
}

TEST(SettingsScreen, NoLanguageShowsClockAndValueOnly) {
    Harness h;
    h.run(1);
    h.world().go_to("settings");  // the menus never lead here without a language
    h.run(2);
    EXPECT_TRUE(h.shows_image("sreloj"));
    std::vector<std::string> texts;
    for (auto& t : h.texts()) texts.push_back(t.text);
    // The two texts are the light and dark copies of the value; title and back label are absent
    // without a language.
    EXPECT_EQ(texts, (std::vector<std::string>{"60", "60"}));
}

// UTF-16 reads as bytes, so its value reads as 60; a press would add an ASCII line to it,
// mixing encodings: it is left as it is and that is said, as for a lone carriage return.
// Bytes that merely include NULs are not UTF-16.
TEST(RoundTimeStore, UTF16IsLeftAsItIs) {
    using namespace std::string_literals;
    // Puts the zero byte after each character, the low byte first, which is UTF-16 little-endian
    // for ASCII text.
    auto le = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    // The same with the zero byte in front, for big-endian.
    auto be = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii) out += std::string{'\0', c};
        return out;
    };
    // Without a mark, UTF-16 is told by how the text begins: alternating NULs after plain text do
    // not count, and two bytes are too few to decide. Files that are not refused are written as
    // usual and must cause no message.
    struct Case {
        std::string name, text;
        bool refused;
    } cases[] = {
        {"little-endian with its mark", "\xFF\xFE"s + le("[Datos]\ntiempo=90\n"), true},
        {"big-endian with its mark", "\xFE\xFF"s + be("[Datos]\ntiempo=90\n"), true},
        {"little-endian, no mark", le("[Datos]\ntiempo=90\n"), true},
        {"big-endian, no mark", be("; x\n"), true},
        {"a NUL byte in UTF-8 text", "\0\n[Datos]\ntiempo=90\n"s, false},
        {"NULs in every other byte further on", "[Datos]\ntiempo=90\n"s + le("abcdefgh"), false},
        {"two bytes only", "a\0"s, false},
    };
    for (auto& c : cases) {
        headless::MemoryStorage s;
        s.files["data.ini"] = c.text;
        EXPECT_EQ(settings::write_round_time(s, 75), !c.refused) << c.name;
        // Holds in both outcomes, since a refused write leaves 75 in memory.
        EXPECT_EQ(settings::read_round_time(s), 75) << c.name << ": on disk or in memory";
        if (c.refused) {
            EXPECT_EQ(s.files["data.ini"], c.text) << c.name;
            ASSERT_EQ(s.said.size(), 1u) << c.name;
            EXPECT_NE(s.said[0].find("UTF-16"), std::string::npos) << s.said[0];
        } else {
            EXPECT_TRUE(s.said.empty()) << c.name;
        }
    }
}

// A store whose clock the test turns.
struct Clocked : headless::MemoryStorage {
    // Seconds, moved forward by hand, so that spans of many seconds pass without waiting.
    double t = 1000;
    double now() const override { return t; }
};

// A failure that comes and goes is said once, however often it flaps; said again only if it
// recurs after the store has worked for a while.
TEST(RoundTimeStore, AFlappingFailureIsSaidOnce) {
    struct Case {
        std::string name;
        bool reads;  // flaps reading; else writing
        std::string said;
    } cases[] = {{"a file readable on and off", true, "cannot read data.ini"},
                 {"a disk full on and off", false, "cannot save data.ini"}};
    for (auto& c : cases) {
        Clocked s;
        s.files["data.ini"] = "[Datos]\ntiempo=90\n";
        // Sets the fault and then makes one call that meets it. The writing case steps up by 15
        // and back down by 15 in turn, so each call has a changed value to save; the reading case
        // needs no change.
        auto flap = [&](bool failing) {
            (c.reads ? s.fail_reads : s.fail_writes) = failing;
            if (c.reads)
                settings::read_round_time(s);
            else
                settings::step_round_time(s, failing ? 15 : -15);
        };
        // 2000 rounds of 0.005 s make 10 s. Even rounds fail and odd ones work, so the store never
        // works long enough in a row for the failure to count as new.
        for (int k = 0; k < 2000; ++k) {  // a change every few milliseconds, for 10 s
            flap(k % 2 == 0);
            s.t += 0.005;
        }
        EXPECT_EQ(s.said.size(), 1u) << c.name;
        // Twelve working calls one second apart form the unbroken good spell after which the next
        // failure is said again.
        for (int k = 0; k < 12; ++k) {  // works for 12 s
            flap(false);
            s.t += 1;
        }
        flap(true);
        ASSERT_EQ(s.said.size(), 2u) << c.name;
        for (auto& line : s.said) EXPECT_EQ(line.rfind(c.said, 0), 0u) << c.name << ": " << line;
    }
}

// Every failure is said once, and play goes on with the value in memory; a file that exists
// but cannot be read is never replaced.
TEST(SettingsScreen, FailuresAreSaidOnceAndPlayGoesOnWithTheValueInMemory) {
    struct Case {
        std::string name;
        bool fail_reads, fail_writes;
        std::string shown_first;
        std::vector<std::string> said;  // the start of each line, in order
    } cases[] = {
        {"writes fail", false, true, "90", {"cannot save data.ini: the disk is full"}},
        {"the file can no longer be read",
         true,
         false,
         "90",
         {"cannot read data.ini: permission denied",
          "did not change data.ini, since it cannot be read (permission denied)"}},
    };
    for (auto& c : cases) {
        const std::string file = "[Datos]\ntiempo=90\n; mine\n";
        // The screen opens while the store still works, so 90 is known before the faults are
        // switched on; that is the value both cases must go on showing.
        Settings h(file);
        h.storage.fail_reads = c.fail_reads;
        h.storage.fail_writes = c.fail_writes;
        h.run(30);  // a second of frames, each reading twice
        EXPECT_EQ(h.value_shown(), c.shown_first) << c.name;
        // Fifteen frames after each tap let its change land before the next one. Three changes of
        // 15 take 90 to 135.
        for (int k = 0; k < 3; ++k) {
            h.tap("osuma");
            h.run(15);
        }
        std::string want = std::to_string(std::stoi(c.shown_first) + 45);
        EXPECT_EQ(h.value_shown(), want) << c.name;
        // Holds for both faults: a failed save must not leave a partial file, and a file that
        // cannot be read must not be overwritten.
        EXPECT_EQ(h.storage.files["data.ini"], file) << c.name << ": the file is as it was";
        ASSERT_EQ(h.storage.said.size(), c.said.size()) << c.name;
        for (size_t k = 0; k < c.said.size(); ++k)
            EXPECT_EQ(h.storage.said[k].rfind(c.said[k], 0), 0u)
                << c.name << ": " << h.storage.said[k];
        EXPECT_FALSE(h.world().ended());
        h.tap("obotonvolver");
        h.run(25);
        h.open_game("pictionary");
        // The play screen takes 135 from memory, although the file still says 90.
        EXPECT_EQ(play::play_state(h.world())->tiempo, std::stoi(want)) << c.name;

        // Once the store works again the value in memory is saved, and the rest kept.
        h.storage.fail_reads = h.storage.fail_writes = false;
        // The step starts from the value in memory, not from the 90 on disk: 135 + 15 puts 150 in
        // the file, and the comment line after it survives.
        ASSERT_TRUE(settings::step_round_time(h.storage, 15)) << c.name;
        EXPECT_EQ(h.storage.files["data.ini"],
                  "[Datos]\ntiempo=" + std::to_string(std::stoi(want) + 15) + "\n; mine\n")
            << c.name;
    }
}

// The real files (more in file_storage_test.cpp).
struct Folder : ::testing::Test {
    // Process id and test name keep runs and tests out of each other's folders. Anything left
    // under the same name is removed first, so every test starts from an empty folder.
    Folder() {
        dir = fs::temp_directory_path() /
              ("ronda-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Folder, StoreAndLoadThroughTheDisk) {
    FileStorage s(dir.string());
    // The folder is still empty, so the default comes back before the first write.
    EXPECT_EQ(settings::read_round_time(s), 60);
    ASSERT_TRUE(settings::write_round_time(s, 105));
    EXPECT_EQ(settings::read_round_time(s), 105);
}

TEST_F(Folder, OddPlacesReadAsDefaultAndNeverCrash) {
    // A folder takes the name data.ini, so the path exists but cannot be read as a file; the write
    // must fail and leave the folder in place.
    fs::create_directories(dir / "asdir" / "data.ini");
    FileStorage as_dir((dir / "asdir").string());
    EXPECT_EQ(settings::read_round_time(as_dir), 60);
    EXPECT_FALSE(settings::write_round_time(as_dir, 75));
    EXPECT_TRUE(fs::is_directory(dir / "asdir" / "data.ini"));

    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is used as a parent folder.
    std::ofstream(dir / "plainfile") << "x";
    FileStorage unwritable((dir / "plainfile" / "sub").string());  // a file as parent
    EXPECT_EQ(settings::read_round_time(unwritable), 60);
    EXPECT_FALSE(settings::write_round_time(unwritable, 75));

    {
        std::ofstream big(dir / "data.ini", std::ios::binary);
        std::string junk(3 * 1024 * 1024, '\0');
        // 131 is odd, so the low byte runs through all 256 values before it repeats (0, 131, 6,
        // 137, ...), giving NULs, line ends and bytes outside ASCII.
        for (size_t k = 0; k < junk.size(); ++k) junk[k] = static_cast<char>(k * 131);
        big << junk;
    }
    FileStorage huge(dir.string());
    EXPECT_EQ(settings::read_round_time(huge), 60);
    EXPECT_FALSE(settings::write_round_time(huge, 75)) << "a file it cannot read is not replaced";
    // The unchanged size shows that the refused write did not truncate or replace the file.
    EXPECT_EQ(fs::file_size(dir / "data.ini"), 3u * 1024 * 1024);
}

}  // namespace
}  // namespace ronda::testing
