// Every entry fits the play screen's word box as it is drawn there: single entries in the
// large font, PASSWORD's five in the small font one per line, wrapped to 270.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "content/content.h"
#include "fonts.h"
#include "platform/headless/headless.h"
#include "platform/random.h"

namespace ronda {
namespace {

// The room inside the word box, from the play screen itself, on the shortest canvas (the
// display's aspect gives no more): the box less its frame's border and some air, top and
// bottom, since the entry's lines stand centred in it.
constexpr float kInset = 6;
struct WordBox {
    float top = 0, bottom = 0;
};

WordBox word_box() {
    Trace trace;
    headless::SilentAudio audio;
    SeededRandom random(1);
    headless::MemoryStorage storage;
    headless::RecordingLinks links;
    headless::RecordingAds ads(320, 50, nullptr);
    headless::FixedDisplay display(720, 1280);
    headless::RecordingLog log(nullptr);
    Services svc{audio, random, storage, links, ads, display, log};
    app::App app(svc, nullptr);
    app.world().frame();
    app.world().go_to("temas");
    app.world().frame();
    app.world().frame();
    Object* box = app.world().first("orecuadrob");
    WordBox wb;
    wb.top = box->box.y + kInset;
    wb.bottom = box->box.y + box->box.h - kInset;
    return wb;
}

TEST(WordBoxFit, EveryEntryFitsTheWordBox) {
    const auto* fonts = content_check::Fonts::get();
    ASSERT_NE(fonts, nullptr) << content_check::Fonts::error();
    const WordBox wb = word_box();
    ASSERT_GT(wb.top, 0);
    const float room = wb.bottom - wb.top;
    struct Bank {
        content::BankKind kind;
        int idioma;
    } banks[] = {{content::BankKind::words, 1},  {content::BankKind::words, 2},
                 {content::BankKind::topics, 1}, {content::BankKind::topics, 2},
                 {content::BankKind::movies, 1}, {content::BankKind::movies, 2}};
    size_t most_lines = 0;
    std::string tallest;
    for (auto& b : banks)
        for (auto entry : content::bank(b.kind, b.idioma)) {
            auto lines = wrap_text(entry, 270, fonts->large_fn());
            for (auto& l : lines) EXPECT_LE(fonts->large(l), 270) << entry;
            if (lines.size() > most_lines) {
                most_lines = lines.size();
                tallest = std::string(entry);
            }
        }
    EXPECT_LE(most_lines * fonts->large_line_skip(), room)
        << "\"" << tallest << "\" takes " << most_lines << " lines";

    // PASSWORD: the five longest words of either bank, one per line.
    for (int idioma : {1, 2}) {
        std::vector<std::string_view> words(content::bank(content::BankKind::words, idioma).begin(),
                                            content::bank(content::BankKind::words, idioma).end());
        std::sort(words.begin(), words.end(),
                  [&](auto a, auto b) { return fonts->small(a) > fonts->small(b); });
        std::string five;
        for (int k = 0; k < 5; ++k) five += (k ? "\r\n" : "") + std::string(words[k]);
        auto lines = wrap_text(five, 270, fonts->small_fn());
        EXPECT_EQ(lines.size(), 5u) << "no word of PASSWORD wraps";
        EXPECT_LE(lines.size() * fonts->small_line_skip(), room);
    }
}

}  // namespace
}  // namespace ronda
