// The count on the circle in a round's last seconds: drawn in the warning colour from 5 down
// to 1 while the round runs and at the 0 that ends it, and in its normal colour above 5 and
// before the round starts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "harness.h"
#include "play/play.h"

namespace ronda::testing {
namespace {

struct Round : Harness {
    explicit Round(std::string tiempo, std::string_view game = "pictionary") {
        storage.files["data.ini"] = "[Datos]\ntiempo=" + tiempo + "\n";
        choose_language(2);
        open_game(game);
    }
    // The count's text and colour, as the circle shows them in the last drawn frame.
    std::optional<TextItem> count() {
        auto& c = obj("ocirculo");
        for (auto& t : texts())
            if (t.font == Font::font0 && t.y > c.box.y && t.y < c.box.y + c.box.h &&
                t.x > c.box.x && t.x < c.box.x + c.box.w)
                return t;
        return std::nullopt;
    }
    int mostrar() { return play::play_state(world())->mostrar; }
};

TEST(CountWarning, FromFiveDownToOneWhileTheRoundRuns) {
    for (auto game : {"pictionary", "eight", "movies"}) {
        Round r("15", game);
        ASSERT_TRUE(r.count());
        EXPECT_EQ(r.count()->text, "15");
        EXPECT_EQ(r.count()->color, palette::light) << "ready";
        r.tap("ocirculo");
        // Every colour the count is seen in, by what it shows and whether the entry shows.
        std::map<std::pair<std::string, int>, std::set<std::string>> seen;
        auto hex = [](Color c) {
            char b[8];
            std::snprintf(b, sizeof b, "%02x%02x%02x", c.r, c.g, c.b);
            return std::string(b);
        };
        for (int f = 0; f < 30 * 17; ++f) {
            auto t = r.count();
            ASSERT_TRUE(t);
            seen[{t->text, r.mostrar()}].insert(hex(t->color));
            r.run(1);
        }
        const std::string normal = hex(palette::light), warn = hex(palette::warning);
        struct Case {
            std::string shows;
            int mostrar;
            std::string colour;
        } cases[] = {
            {"6", 1, normal}, {"5", 1, warn}, {"4", 1, warn}, {"3", 1, warn},
            {"2", 1, warn},   {"1", 1, warn}, {"0", 1, warn}, {"0", 0, warn},
        };
        for (auto& c : cases)
            EXPECT_EQ(seen[std::make_pair(c.shows, c.mostrar)], std::set<std::string>({c.colour}))
                << game << " showing " << c.shows << (c.mostrar ? " (running)" : " (hidden)");
    }
}

TEST(CountWarning, TheZeroOfAStopPressIsInTheWarningColourToo) {
    // Stopped early (count far above 5) or late: the 0 shows in the warning colour at once,
    // through the hide and after it, until the screen ends.
    for (int seconds_run : {2, 12}) {
        Round r("15");
        r.tap("ocirculo");
        r.run(30 * seconds_run);
        ASSERT_EQ(r.count()->text, std::to_string(15 - seconds_run));
        r.tap("ocirculo");
        EXPECT_EQ(r.count()->text, "0");
        EXPECT_EQ(r.mostrar(), 1);
        EXPECT_EQ(r.count()->color, palette::warning) << "stopped after " << seconds_run;
        r.run(31);
        EXPECT_EQ(r.mostrar(), 0);
        EXPECT_EQ(r.count()->color, palette::warning) << "hidden after " << seconds_run;
        r.tap("ocirculo");  // a press on a round that is over: fallo only
        EXPECT_EQ(r.count()->color, palette::warning);
    }
}

TEST(CountWarning, ALowRoundTimeBeforeTheStartIsNoWarning) {
    // A data.ini edited by hand to a short round: nothing runs yet, so nothing warns.
    Round r("3");
    EXPECT_EQ(r.count()->text, "3");
    EXPECT_EQ(r.count()->color, palette::light);
    r.tap("ocirculo");
    EXPECT_EQ(r.count()->color, palette::warning);
    // Nor is a 0 written there by hand: the round has not started.
    Round zero("0");
    EXPECT_EQ(zero.count()->text, "0");
    EXPECT_EQ(zero.count()->color, palette::light);
}

double luminance(Color c) {
    auto lin = [](int v) {
        double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The disc the count stands on: the innermost circle of the circle's art.
std::optional<Color> inner_disc_of_circle_art() {
    std::ifstream in(std::string(RONDA_SOURCE_DIR) + "/assets/scirculo.svg");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string svg = ss.str();
    std::regex circle(R"re(<circle[^>]*\br="([0-9.]+)"[^>]*\bfill="#([0-9a-fA-F]{6})")re");
    std::optional<Color> best;
    double smallest = 1e9;
    for (std::sregex_iterator it(svg.begin(), svg.end(), circle), end; it != end; ++it) {
        double radius = std::stod((*it)[1]);
        if (radius >= smallest) continue;
        smallest = radius;
        unsigned v = static_cast<unsigned>(std::stoul((*it)[2], nullptr, 16));
        best = Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v)};
    }
    return best;
}

TEST(CountWarning, ReadsOnTheCircleAndDiffersFromTheNormalCount) {
    auto disc = inner_disc_of_circle_art();
    ASSERT_TRUE(disc) << "assets/scirculo.svg has a filled circle under the count";
    EXPECT_GE(contrast(palette::warning, *disc), 4.5);
    EXPECT_GE(contrast(palette::light, *disc), 4.5);
    EXPECT_NE(palette::warning, palette::light);
}

}  // namespace
}  // namespace ronda::testing
