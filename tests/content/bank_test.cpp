// The content files: every bank and rules file keeps its rules, the program holds exactly what
// the files say, and the checker itself catches each kind of fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "bank_check.h"
#include "content/content.h"
#include "fonts.h"

namespace ronda::content_check {
namespace {

// Tests game content in two ways. The parameterised tests over the real files read bytes from the
// source tree, cut them with split_file, hand the lines to the checkers, and expect an empty list
// of problems or the same text that the content functions return. The remaining tests mostly feed
// small made-up banks and rules texts to the same checkers and look for the message that a given
// change must cause. Tests that measure text start with REQUIRE_FONTS, which declares the font
// pointer and, through ASSERT_NE, leaves the test body at once when the fonts do not load, so it
// works only inside functions that return void.
#define REQUIRE_FONTS(f)           \
    const Fonts* f = Fonts::get(); \
    ASSERT_NE(f, nullptr) << "fonts: " << Fonts::error()

using Lines = std::vector<std::string>;
using Listing = std::vector<Listed>;

// The first messages, enough to fix a file in a few passes.
std::string report(const std::vector<std::string>& messages) {
    // The header gives the full count even when the list is cut: with 25 messages it says 25,
    // prints the first 20 and ends with the dots.
    std::ostringstream out;
    out << messages.size() << " problem(s):\n";
    for (size_t k = 0; k < messages.size() && k < 20; ++k) out << "  " << messages[k] << "\n";
    if (messages.size() > 20) out << "  ...\n";
    return out.str();
}

bool read_file(const std::string& path, std::string& bytes) {
    // Binary mode keeps every byte as it stands. In text mode some platforms turn CR LF into LF on
    // reading, and split_file could then no longer report a carriage return.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    // Set only on success: when the file cannot be opened, the caller's string keeps its old
    // value. An empty file still counts as read and gives an empty string.
    bytes = s.str();
    return true;
}

std::string content_path(const std::string& rel) {
    // RONDA_SOURCE_DIR has to be defined by the build as a string. The tests read the files in the
    // source tree, so an edit to a bank is seen by the checks without copying anything.
    return std::string(RONDA_SOURCE_DIR) + "/src/content/" + rel;
}

// Picks both the checker in check() and the content kind in bank_kind(). The names differ in one
// place: titles here is movies there.
enum class Kind { words, topics, titles };

// One row of the table below. The name does three jobs: path under src/content, test name through
// file_name, and, through bank_tag, part of the name of the list of refused forms.
struct BankFile {
    const char* name;
    Kind kind;
    Lang lang;
};

// For gtest's messages, instead of the bytes of the struct.
void PrintTo(const BankFile& b, std::ostream* os) {
    *os << b.name;
}

// A new row joins both BankFileTest and BankPlayability with no other change, but it then needs
// its own refused list, named after the file: "es/words.txt" asks for "refused-es-words.txt".
const BankFile kBankFiles[] = {
    {"es/words.txt", Kind::words, Lang::es},   {"en/words.txt", Kind::words, Lang::en},
    {"es/topics.txt", Kind::topics, Lang::es}, {"en/topics.txt", Kind::topics, Lang::en},
    {"es/movies.txt", Kind::titles, Lang::es}, {"en/movies.txt", Kind::titles, Lang::en},
};

// The one place that pairs a kind of bank with its rule set and checker. The banks are checked
// with the large font's function; the rules texts further down use the small one.
std::vector<std::string> check(Kind kind, Lang lang, std::span<const std::string> lines,
                               const Fonts& f) {
    switch (kind) {
        case Kind::words:
            return check_words(lines, word_rules(lang), f.large_fn());
        case Kind::topics:
            return check_topics(lines, topic_rules(lang), f.large_fn());
        case Kind::titles:
            return check_titles(lines, title_rules(lang), f.large_fn());
    }
    // Reached only for a value without a case above. An empty result means "no problems", so a new
    // Kind must get its own case, or its file would pass without being looked at.
    return {};
}

// Translates the tests' kind into the one content::bank takes, so that the lines of a file can be
// compared with the bank held for it.
content::BankKind bank_kind(Kind k) {
    switch (k) {
        case Kind::words:
            return content::BankKind::words;
        case Kind::topics:
            return content::BankKind::topics;
        case Kind::titles:
            return content::BankKind::movies;
    }
    return content::BankKind::words;
}

// The content functions take the language as a number, 1 for Spanish and 2 for English. The test
// for unknown languages below relies on 0, 3 and -1 lying outside that range.
int idioma(Lang l) {
    return l == Lang::es ? 1 : 2;
}

// Only the line skip is set here. It must come from the small font, because the rules texts are
// measured with small_fn; a skip from another font would make the height check disagree with the
// widths.
Panel panel(const Fonts& f) {
    Panel p;
    p.line_skip = f.small_line_skip();
    return p;
}

// gtest accepts only ASCII letters, digits and underscores in the name of a parameter, and each
// name must be unique. "es/words.txt" becomes "es_words_txt".
std::string file_name(const ::testing::TestParamInfo<BankFile>& info) {
    std::string s = info.param.name;
    for (char& c : s)
        if (c == '/' || c == '.') c = '_';
    return s;
}

// --- the real files ---

class BankFileTest : public ::testing::TestWithParam<BankFile> {};

// Faults in the form of the file and broken bank rules end up in one vector, so a single failure
// shows both.
TEST_P(BankFileTest, KeepsEveryRule) {
    REQUIRE_FONTS(f);
    const BankFile& b = GetParam();
    std::string bytes;
    ASSERT_TRUE(read_file(content_path(b.name), bytes)) << "cannot read " << b.name;
    std::vector<std::string> problems;
    // Splitting comes first because the checkers work on lines. Line ends are judged only here,
    // since the LF is gone from the lines afterwards.
    std::vector<std::string> lines = split_file(bytes, problems);
    auto more = check(b.kind, b.lang, lines, *f);
    problems.insert(problems.end(), more.begin(), more.end());
    EXPECT_TRUE(problems.empty()) << b.name << ": " << report(problems);
}

// Needs no fonts, as nothing is measured. The problems that split_file finds are left unread here;
// KeepsEveryRule reports them for the same file.
TEST_P(BankFileTest, IsWhatTheProgramHolds) {
    const BankFile& b = GetParam();
    std::string bytes;
    ASSERT_TRUE(read_file(content_path(b.name), bytes)) << "cannot read " << b.name;
    std::vector<std::string> problems;
    std::vector<std::string> lines = split_file(bytes, problems);
    auto held = content::bank(bank_kind(b.kind), idioma(b.lang));
    // The sizes must agree before the loop, which indexes both sides with the same k. This also
    // catches entries added to the file but not held by the program, or the reverse.
    ASSERT_EQ(held.size(), lines.size()) << b.name;
    // An assertion, not an expectation, so the first difference ends the test. One entry out of
    // place can shift many after it, and only the first of those tells where to look. The printed
    // line number counts from 1, as the checker's do.
    for (size_t k = 0; k < lines.size(); ++k)
        ASSERT_EQ(held[k], lines[k]) << b.name << " line " << k + 1;
}

// Each of the two tests above runs once per file, under names such as
// Bank/BankFileTest.KeepsEveryRule/es_words_txt.
INSTANTIATE_TEST_SUITE_P(Bank, BankFileTest, ::testing::ValuesIn(kBankFiles), file_name);

// How the banks play, checked by what can be checked mechanically: forms refused per bank,
// British spellings in the English banks; series and shared universes, and titles acted out
// the same way, per title bank; word families, words that cannot be drawn and synonyms, per
// word bank.
// The lists live next to these tests, one file per bank and concern.
std::string list_path(const std::string& name) {
    return std::string(RONDA_SOURCE_DIR) + "/tests/content/lists/" + name;
}

// A list file's items; a missing file is an empty list only where the bank has none.
Listing read_list(const std::string& name, std::vector<std::string>& problems) {
    std::string bytes;
    // A list that cannot be read is itself a problem, so the calling test fails instead of passing
    // with nothing to compare against. The empty list returned lets the other checks go on.
    if (!read_file(list_path(name), bytes)) {
        problems.push_back("cannot read " + name);
        return {};
    }
    std::vector<std::string> file_problems;
    Lines lines = split_file(bytes, file_problems);
    Listing items = parse_list(lines, file_problems);
    for (auto& p : file_problems) problems.push_back(name + ": " + p);
    return items;
}

std::string bank_tag(const BankFile& b) {
    std::string s = b.name;  // "es/words.txt" -> "es-words"
    // Cuts at the first dot, which leaves "es/words". With no dot, find gives npos and substr
    // keeps the whole name.
    s = s.substr(0, s.find('.'));
    std::replace(s.begin(), s.end(), '/', '-');
    return s;
}

// The dictionary's words, to tell a compound ("firefighter") from a chance likeness; hunspell's
// dictionaries come with the spelling check's packages.
const std::vector<std::string>& dictionary(Lang lang, std::vector<std::string>& problems) {
    // One list per language, kept for the life of the process, so that a large dictionary is read
    // and parsed once. The returned reference stays valid for the same reason.
    static std::vector<std::string> words[2];
    const char* path =
        lang == Lang::es ? "/usr/share/hunspell/es_ES.dic" : "/usr/share/hunspell/en_US.dic";
    // Slot 0 is Spanish and slot 1 English; the choice must match that of the path above, or the
    // words of one language would be kept as the other's.
    std::vector<std::string>& w = words[lang == Lang::es ? 0 : 1];
    // An empty list stands for "not loaded yet". After a failed read the next call tries again and
    // reports the problem again, so every test that needs the dictionary fails, not just the
    // first.
    if (w.empty()) {
        std::string bytes;
        if (read_file(path, bytes)) w = dictionary_words(bytes);
        // A file that opens but yields no words is treated like one that cannot be read, since
        // without words check_bases would have nothing to recognise compounds with.
        if (w.empty()) problems.push_back(std::string("cannot read the dictionary ") + path);
    }
    return w;
}

// No test of this suite asks for fonts, so the play rules are still checked where the fonts cannot
// be loaded.
class BankPlayability : public ::testing::TestWithParam<BankFile> {};

// Gathers the findings of every check that applies to the bank and makes one expectation at the
// end. Only an unreadable bank ends the test early.
TEST_P(BankPlayability, KeepsThePlayRules) {
    const BankFile& b = GetParam();
    const std::string lang = b.lang == Lang::es ? "es" : "en";
    std::string bytes;
    ASSERT_TRUE(read_file(content_path(b.name), bytes)) << "cannot read " << b.name;
    std::vector<std::string> problems;
    Lines lines = split_file(bytes, problems);
    // Takes the messages by value, so what is inserted is never part of problems itself. That
    // matters because the read_list calls in the arguments may already have added to problems
    // before this runs.
    auto add = [&](std::vector<std::string> more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    // The refused forms are listed per bank, unlike the lists below, which are shared by the banks
    // of a language.
    add(check_refused(lines, read_list("refused-" + bank_tag(b) + ".txt", problems)));
    // One list serves the three English banks; the Spanish ones have no counterpart.
    if (b.lang == Lang::en) add(check_british(lines, read_list("british-en.txt", problems)));
    if (b.kind == Kind::titles) {
        // The order in which the two read_list calls run is not fixed by the language, so if both
        // lists have problems, their messages can come in either order.
        add(check_franchises(lines, read_list("series-" + lang + ".txt", problems),
                             read_list("universes-" + lang + ".txt", problems)));
        // The list holds titles that look like sequels but are acted out differently, and which
        // check_sequels must let stand.
        add(check_sequels(lines, read_list("sequels-kept-" + lang + ".txt", problems)));
    }
    // Topics and titles can start with an article, so "Cenicienta" and "La Cenicienta" count as
    // one entry there. The word banks are not put through this check.
    if (b.kind != Kind::words) add(check_articles(lines, b.lang));
    if (b.kind == Kind::words) {
        // Read once and passed to both checks below. An exception therefore holds for word
        // families and for compounds alike, and a problem in the list is reported once.
        Listing alone = read_list("families-" + lang + ".txt", problems);
        add(check_families(lines, b.lang, alone));
        // The dictionary is what lets a closed compound be told from a chance likeness:
        // "firefighter" counts under "fire" because "fighter" is a word, while "keyz" does not
        // count under "key".
        add(check_bases(lines, b.lang, alone, dictionary(b.lang, problems)));
        add(check_abstract(lines, read_list("abstract-" + lang + ".txt", problems)));
        add(check_synonyms(lines, read_list("synonyms-" + lang + ".txt", problems)));
    }
    std::ostringstream all;  // every finding, so that one run lists what to fix
    for (const auto& p : problems) all << "  " << p << "\n";
    EXPECT_TRUE(problems.empty()) << b.name << ": " << problems.size() << " problem(s):\n"
                                  << all.str();
}

INSTANTIATE_TEST_SUITE_P(Bank, BankPlayability, ::testing::ValuesIn(kBankFiles), file_name);

// Like BankFile but without a kind, since every rules file goes through the same checker.
struct RulesFile {
    const char* name;
    Lang lang;
};

// gtest finds this by looking in the namespace of the argument's type, so it has to stay in the
// same namespace as RulesFile.
void PrintTo(const RulesFile& r, std::ostream* os) {
    *os << r.name;
}

class RulesFileTest : public ::testing::TestWithParam<RulesFile> {};

// Checks the file as a whole, including its game markers and the number of paragraphs. The test
// below looks at each game's text as the program holds it.
TEST_P(RulesFileTest, KeepsEveryRule) {
    REQUIRE_FONTS(f);
    const RulesFile& r = GetParam();
    std::string bytes;
    ASSERT_TRUE(read_file(content_path(r.name), bytes)) << "cannot read " << r.name;
    std::vector<std::string> problems;
    std::vector<std::string> lines = split_file(bytes, problems);
    auto more = check_rules(lines, r.lang, panel(*f), f->small_fn());
    problems.insert(problems.end(), more.begin(), more.end());
    EXPECT_TRUE(problems.empty()) << r.name << ": " << report(problems);
}

// The files use bare LF, and a carriage return in one is a fault. The held texts use CR LF, so the
// comparison is with what parse_rules builds from the lines, not with the bytes of the file.
TEST_P(RulesFileTest, IsWhatTheProgramHoldsWithCrLf) {
    REQUIRE_FONTS(f);
    const RulesFile& r = GetParam();
    std::string bytes;
    ASSERT_TRUE(read_file(content_path(r.name), bytes)) << "cannot read " << r.name;
    std::vector<std::string> problems;
    auto texts = parse_rules(split_file(bytes, problems));
    for (int g = 1; g <= kGames; ++g) {
        std::string_view held = content::rules(g, idioma(r.lang));
        // Games count from 1 and the parsed texts from 0, so game 1 is texts[0]. Being an
        // expectation, it lets the loop go on and show every game that differs.
        EXPECT_EQ(held, texts[g - 1]) << r.name << " game " << g;
        // As the app holds it, each text must pass on its own too (CR LF, heading, fit).
        auto msgs = check_rules_text(g, held, r.lang, panel(*f), f->small_fn());
        EXPECT_TRUE(msgs.empty()) << r.name << ": " << report(msgs);
    }
}

// The language alone serves as the name because there is one rules file per language. A second
// file for the same language would give two equal names, which gtest refuses.
std::string rules_name(const ::testing::TestParamInfo<RulesFile>& info) {
    return info.param.lang == Lang::es ? "es" : "en";
}

INSTANTIATE_TEST_SUITE_P(Rules, RulesFileTest,
                         ::testing::Values(RulesFile{"es/rules.txt", Lang::es},
                                           RulesFile{"en/rules.txt", Lang::en}),
                         rules_name);

// Out-of-range numbers must give an empty result on both functions. The pairs step just outside
// each end: game 0 and game 6 with a valid language, language 0 and language 3 with a valid game.
TEST(Bank, NothingForAnUnknownLanguageOrGame) {
    for (auto k : {content::BankKind::words, content::BankKind::topics, content::BankKind::movies})
        for (int l : {0, 3, -1}) EXPECT_TRUE(content::bank(k, l).empty()) << l;
    for (auto [g, l] :
         std::initializer_list<std::pair<int, int>>{{0, 1}, {6, 1}, {1, 0}, {1, 3}, {-1, 2}})
        EXPECT_TRUE(content::rules(g, l).empty()) << g << "," << l;
}

// --- the checker itself, on small valid fixtures and broken copies of them ---

const Lines kEsWords{"abeja", "ágil",       "anzuelo", "año",      "casa", "hombre-rana", "Marte",
                     "pez",   "pez espada", "pezuña",  "pingüino", "sal",  "salsa",       "vaivén"};
// The broken cases below change the fixtures by index and quote line numbers, so adding or moving
// an entry means adjusting them. The capitals in "DVD" and "Earth" show that case does not affect
// the order.
const Lines kEnWords{"apple",     "baker´s", "bakery", "DVD",  "Earth",
                     "ice-cream", "kite",    "ox",     "zebra"};
// Mixed on purpose of the rules: topics in capitals with accents stand beside names such as "Frida
// Kahlo", and both forms must pass.
const Lines kEsTopics{"ANIMALES",           "AÑOS 80",     "ÁRBOLES",
                      "CIUDADES DE ESPAÑA", "Frida Kahlo", "JUEGOS DE MESA",
                      "Los Beatles",        "PAÍSES",      "SUPERHÉROES"};
// The order follows the title key: opening marks first, then the digits of "2001", then letters.
// "Toy Story" and "Toy Story 2" must not count as a repeat.
const Lines kEsTitles{"¡Qué bello es vivir!",
                      "¿Quién engañó a Roger Rabbit?",
                      "2001: una odisea del espacio",
                      "El padrino",
                      "El rey león",
                      "La vida es bella",
                      "Lo que el viento se llevó",
                      "Toy Story",
                      "Toy Story 2"};
// Holds both apostrophe signs that English titles may use, the acute in "Ted´s" and the grave in
// "Bueller`s". "Toy Story 2" comes before "Toys" because a blank sorts before a letter.
const Lines kEnTitles{"2001: A Space Odyssey",
                      "Back to the Future",
                      "Bill & Ted´s Excellent Adventure",
                      "Ferris Bueller`s Day Off",
                      "Toy Story",
                      "Toy Story 2",
                      "Toys"};

// One value selects both the lines, in lines_of, and the rules, in check_fixture, so the two
// cannot be paired wrongly by a test case.
enum class Fixture { es_words, en_words, es_topics, es_titles, en_titles };

// Returns a reference to the shared constant. A test that wants to break the lines must take a
// copy first.
const Lines& lines_of(Fixture f) {
    switch (f) {
        case Fixture::es_words:
            return kEsWords;
        case Fixture::en_words:
            return kEnWords;
        case Fixture::es_topics:
            return kEsTopics;
        case Fixture::es_titles:
            return kEsTitles;
        case Fixture::en_titles:
            return kEnTitles;
    }
    return kEsWords;
}

// The fixture's own size stands in for the real bank's count.
std::vector<std::string> check_fixture(Fixture fx, const Lines& lines, size_t count,
                                       const Fonts& f) {
    switch (fx) {
        case Fixture::es_words:
        case Fixture::en_words: {
            auto r = word_rules(fx == Fixture::es_words ? Lang::es : Lang::en);
            // Only the count is replaced. Lengths, widths and allowed characters stay those of the
            // real bank, so numbers quoted in the broken cases, such as 16 for a word or 58 for a
            // title, must follow when the rules change.
            r.count = count;
            return check_words(lines, r, f.large_fn());
        }
        case Fixture::es_topics: {
            auto r = topic_rules(Lang::es);
            r.count = count;
            return check_topics(lines, r, f.large_fn());
        }
        case Fixture::es_titles:
        case Fixture::en_titles: {
            auto r = title_rules(fx == Fixture::es_titles ? Lang::es : Lang::en);
            r.count = count;
            return check_titles(lines, r, f.large_fn());
        }
    }
    return {};
}

// The ground for the broken cases: as the untouched fixtures give no message at all, a message
// seen after a change comes from that change.
TEST(BankCheck, ValidFixturesPass) {
    REQUIRE_FONTS(f);
    for (auto fx : {Fixture::es_words, Fixture::en_words, Fixture::es_topics, Fixture::es_titles,
                    Fixture::en_titles}) {
        const Lines& l = lines_of(fx);
        auto msgs = check_fixture(fx, l, l.size(), *f);
        EXPECT_TRUE(msgs.empty()) << l.front() << "...: " << report(msgs);
    }
}

// A single change to a valid fixture, together with the message it must lead to.
struct Broken {
    const char* what;
    Fixture fixture;
    std::function<void(Lines&)> change;
    // Pieces of the message, not the whole text, so its other wording can change without touching
    // the case. A line number and a reason together tie the message to the right entry.
    std::vector<std::string> expect;  // all in one message
    // Set to 1 by the cases that insert an entry, so that the count still fits and only the
    // intended rule is broken. "A count too small" uses it alone: 14 entries, with 15 expected.
    int count_change = 0;             // the count the checker expects, against the fixture's
};

void swap_at(Lines& l, size_t a, size_t b) {
    std::swap(l[a], l[b]);
}

// Built on the first call and then kept, so the reference and the indexes used as test parameters
// stay valid.
const std::vector<Broken>& broken_cases() {
    static const std::vector<Broken> cases{
        {"out of order",
         Fixture::es_words,
         [](Lines& l) { swap_at(l, 4, 5); },
         {"line 6 \"casa\"", "out of dictionary order", "line 5 \"hombre-rana\""}},
        {"n with tilde sorts after n",
         Fixture::es_words,
         [](Lines& l) { swap_at(l, 2, 3); },
         {"line 4 \"anzuelo\"", "out of dictionary order"}},
        {"a blank sorts before letters",
         Fixture::es_words,
         [](Lines& l) { swap_at(l, 8, 9); },
         {"line 10 \"pez espada\"", "out of dictionary order"}},
        {"titles out of order",
         Fixture::en_titles,
         [](Lines& l) { swap_at(l, 5, 6); },
         {"line 7 \"Toy Story 2\"", "out of alphabetical order"}},
        {"punctuation sorts before digits",
         Fixture::es_titles,
         [](Lines& l) { swap_at(l, 1, 2); },
         {"line 3 \"¿Quién engañó a Roger Rabbit?\"", "out of alphabetical order"}},
        {"an exact repeat",
         Fixture::es_words,
         [](Lines& l) { l.insert(l.begin() + 7, "pez"); },
         {"line 9 \"pez\"", "repeats line 8"},
         1},
        {"a repeat but for case and accents",
         Fixture::es_topics,
         [](Lines& l) { l.insert(l.begin() + 8, "Paises"); },
         {"line 9 \"Paises\"", "same as line 8 \"PAÍSES\""},
         1},
        {"a repeat but for punctuation",
         Fixture::en_titles,
         [](Lines& l) { l.insert(l.begin() + 6, "Toy Story 2!"); },
         {"line 7 \"Toy Story 2!\"", "same as line 6"},
         1},
        {"a straight apostrophe in a title",
         Fixture::en_titles,
         [](Lines& l) { l[3] = "Ferris Bueller's Day Off"; },
         {"line 4 \"Ferris Bueller's Day Off\"", "straight apostrophe"}},
        {"a straight apostrophe in a word",
         Fixture::en_words,
         [](Lines& l) { l[1] = "baker's"; },
         {"line 2 \"baker's\"", "not allowed"}},
        {"a trailing blank",
         Fixture::es_titles,
         [](Lines& l) { l[3] = "El padrino "; },
         {"line 4 \"El padrino \"", "trailing blank"}},
        {"a leading blank",
         Fixture::es_topics,
         [](Lines& l) { l[8] = " SUPERHÉROES"; },
         {"line 9 \" SUPERHÉROES\"", "leading blank"}},
        {"a leading blank in a word",
         Fixture::es_words,
         [](Lines& l) { l[4] = " casa"; },
         {"line 5 \" casa\"", "leading blank"}},
        {"a double blank",
         Fixture::es_topics,
         [](Lines& l) { l[6] = "Los  Beatles"; },
         {"line 7 \"Los  Beatles\"", "two blanks in a row"}},
        {"an empty line",
         Fixture::en_titles,
         [](Lines& l) { l.insert(l.begin() + 2, ""); },
         {"line 3 \"\"", "empty line"},
         1},
        {"a word too long",
         Fixture::es_words,
         [](Lines& l) { l.back() = "vaivenesinterminables"; },
         {"line 14 \"vaivenesinterminables\"", "21 characters, longer than 16"}},
        {"a word too short",
         Fixture::es_words,
         [](Lines& l) { l.back() = "va"; },
         {"line 14 \"va\"", "2 characters, shorter than 3"}},
        {"a title too long",
         Fixture::en_titles,
         [](Lines& l) {
             // Has 61 characters, three over the limit. It still starts with "Toys", so it keeps
             // its place after "Toy Story 2" and does not break the order as well.
             l.back() = "Toys and the Very Long Title That Goes On and On Past the End";
         },
         {"line 7", "61 characters, longer than 58"}},
        {"a word of a topic too long",
         Fixture::es_topics,
         [](Lines& l) { l[8] = "SUPERHÉROESYVILLANOS"; },
         {"line 9", "word \"SUPERHÉROESYVILLANOS\" has 20 characters, longer than 15"}},
        {"a word too wide",
         Fixture::es_topics,
         [](Lines& l) { l.push_back("WWWWWWWWWWWWWW"); },
         {"line 10 \"WWWWWWWWWWWWWW\"", "wider than 270"},
         1},
        {"a number sign",
         Fixture::es_topics,
         [](Lines& l) { l[5] = "JUEGOS DE MESA #2"; },
         {"line 6 \"JUEGOS DE MESA #2\"", "number sign"}},
        {"a typographic quote",
         Fixture::en_titles,
         [](Lines& l) { l[2] = "Bill & Ted\u2019s Excellent Adventure"; },
         {"line 3", "typographic quote"}},
        {"a double quote",
         Fixture::es_titles,
         [](Lines& l) { l[4] = "El rey \"león\""; },
         {"line 5", "double quote"}},
        {"a grave accent outside English titles",
         Fixture::es_titles,
         [](Lines& l) { l[6] = "Lo que el viento se llev`o"; },
         {"line 7", "grave accent"}},
        {"a digit in a word",
         Fixture::es_words,
         [](Lines& l) { l[4] = "casa2"; },
         {"line 5 \"casa2\"", "\"2\" (U+0032) not allowed"}},
        {"an English letter with an accent",
         Fixture::en_words,
         [](Lines& l) { l[6] = "kité"; },
         {"line 7 \"kité\"", "not allowed"}},
        {"a capital inside a word",
         Fixture::es_words,
         [](Lines& l) { l[4] = "caSa"; },
         {"line 5 \"caSa\"", "capital \"S\""}},
        {"a blank between English words",
         Fixture::en_words,
         [](Lines& l) { l[5] = "ice cream"; },
         {"line 6 \"ice cream\"", "a blank between words"}},
        {"a control character",
         Fixture::es_topics,
         [](Lines& l) { l[0] = "ANIMALES\t"; },
         {"line 1", "control character U+0009"}},
        {"outside Latin-1",
         Fixture::es_topics,
         [](Lines& l) { l[4] = "Frida Kahlo\u2605"; },
         {"line 5", "outside Latin-1"}},
        {"broken UTF-8",
         Fixture::en_titles,
         [](Lines& l) { l[1] = "Back to the F\xC3uture"; },
         {"line 2", "not valid UTF-8"}},
        {"a count too small", Fixture::es_words, [](Lines&) {}, {"14 entries, expects 15"}, 1},
        {"a count too large",
         Fixture::en_titles,
         [](Lines& l) { l.pop_back(); },
         {"6 entries, expects 7"}},
        {"an unpaired opening question mark",
         Fixture::es_titles,
         [](Lines& l) { l[1] = "¿Quién engañó a Roger Rabbit"; },
         {"line 2 \"¿Quién engañó a Roger Rabbit\"", "unpaired \"¿\""}},
        {"a question mark without its opening one",
         Fixture::es_titles,
         [](Lines& l) { l[5] = "La vida es bella?"; },
         {"line 6 \"La vida es bella?\"", "\"?\" without its opening \"¿\""}},
        {"a diaeresis in a Spanish title",
         Fixture::es_titles,
         [](Lines& l) { l[4] = "El rey pingüino"; },
         {"line 5 \"El rey pingüino\"", "\"ü\" (U+00FC) is not among this bank's characters"}},
        {"a capital with an accent the Spanish titles lack",
         Fixture::es_titles,
         [](Lines& l) { l[3] = "El padrino Érase"; },
         {"line 4", "\"É\" (U+00C9) is not among"}},
        {"an accented letter in an English title",
         Fixture::en_titles,
         [](Lines& l) { l[6] = "Toys Café"; },
         {"line 7 \"Toys Café\"", "\"é\" (U+00E9) is not among"}},
        {"a slash in a title",
         Fixture::es_titles,
         [](Lines& l) { l[3] = "El padrino/2"; },
         {"line 4", "\"/\" (U+002F) is not among"}},
        {"a lower-case accented letter in a Spanish topic",
         Fixture::es_topics,
         [](Lines& l) { l[0] = "ANIMALES Dé"; },
         {"line 1", "\"é\" (U+00E9) is not among"}},
        {"a comma in a Spanish topic",
         Fixture::es_topics,
         [](Lines& l) { l[2] = "ÁRBOLES, FLORES"; },
         {"line 3", "\",\" (U+002C) is not among"}},
        {"an unpaired opening exclamation mark",
         Fixture::es_titles,
         [](Lines& l) { l[0] = "¡Qué bello es vivir"; },
         {"line 1 \"¡Qué bello es vivir\"", "unpaired \"¡\""}},
    };
    return cases;
}

// The parameter is an index into broken_cases(), which prints as a plain number and lets
// broken_name look up the description.
class BankCheckBroken : public ::testing::TestWithParam<size_t> {};

TEST_P(BankCheckBroken, NamesTheBrokenEntry) {
    REQUIRE_FONTS(f);
    const Broken& b = broken_cases()[GetParam()];
    // A copy, because the change below writes to it and the fixtures are shared by many cases.
    Lines lines = lines_of(b.fixture);
    // Taken before the change, so the expected count is that of the intact fixture. In "a count
    // too large" one of 7 titles is then removed, which must give "6 entries, expects 7".
    size_t count = lines.size() + b.count_change;
    b.change(lines);
    auto msgs = check_fixture(b.fixture, lines, count, *f);
    // All pieces must stand in the same message. Spread over several, the right line could come
    // from one fault and the right reason from another. Further messages are allowed, since one
    // change may break more than one rule.
    bool found = std::any_of(msgs.begin(), msgs.end(), [&](const std::string& m) {
        return std::all_of(b.expect.begin(), b.expect.end(),
                           [&](const std::string& e) { return m.find(e) != std::string::npos; });
    });
    // Puts each expected piece in brackets, so that leading or trailing blanks in it can be seen
    // in the failure.
    std::string wanted;
    for (auto& e : b.expect) wanted += "[" + e + "] ";
    EXPECT_TRUE(found) << b.what << ": no message with " << wanted << "\n" << report(msgs);
}

// Each run of other characters becomes one underscore, and none is put at the start. "n with tilde
// sorts after n", at index 1, becomes "n_with_tilde_sorts_after_n_1".
std::string broken_name(const ::testing::TestParamInfo<size_t>& info) {
    std::string s;
    for (char c : std::string(broken_cases()[info.param].what))
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += c;
        else if (!s.empty() && s.back() != '_')
            s += '_';
    // The index keeps names apart even when two descriptions reduce to the same letters, and leads
    // back to the case in the table.
    return s + "_" + std::to_string(info.param);
}

// The range stops before its end value, so it covers every index of the table and a new case is
// run without any change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, BankCheckBroken,
                         ::testing::Range<size_t>(0, broken_cases().size()), broken_name);

// Every character of each bank's own table passes in that bank.
TEST(BankCheck, EachBankTakesItsOwnCharacters) {
    REQUIRE_FONTS(f);
    struct Case {
        ListRules rules;
        Lines lines;
    };
    // Besides the characters, each group of lines must keep the other rules too, such as order and
    // length. "¡Ay, Úrsula!" therefore stands before the line that starts with "¿".
    const Case cases[] = {
        {title_rules(Lang::es), {"¡Ay, Úrsula!", "¿Ágil? Sí: ñú & é-í-ó 09."}},
        {title_rules(Lang::en), {"8½ Nights: Bill & Ted´s, Ferris`s Day - Off? Go!"}},
        {topic_rules(Lang::es), {"AÑOS 80s", "ÉLITE/ÍDOLOS ÓPERA ÚNICA", "Ramón´s Jr."}},
        {topic_rules(Lang::en), {"Pokémon & Friends 2", "Pokémon´s Pâté/Jr.-Set"}},
    };
    for (const Case& c : cases) {
        // A copy, as the rules in the table are const and expect the size of the real bank.
        ListRules r = c.rules;
        r.count = c.lines.size();
        // The topic rules go through check_titles as well. Both kinds are ListRules, and the table
        // of characters comes with the rules, not with the checker.
        auto msgs = check_titles(c.lines, r, f->large_fn());
        EXPECT_TRUE(msgs.empty()) << c.lines.front() << ": " << report(msgs);
    }
}

// The first input has two faults: a carriage return and no LF at the end. The lines come back all
// the same, with the CR still in "uno\r" and the unfinished "dos" kept, so that later checks can
// run on a faulty file.
TEST(BankCheck, FileFormFaults) {
    std::vector<std::string> problems;
    auto lines = split_file("uno\r\ndos", problems);
    EXPECT_EQ(lines, (Lines{"uno\r", "dos"}));
    ASSERT_EQ(problems.size(), 2u) << report(problems);
    EXPECT_NE(problems[0].find("carriage return"), std::string::npos);
    EXPECT_NE(problems[1].find("no final LF"), std::string::npos);
    problems.clear();
    EXPECT_EQ(split_file("uno\ndos\n", problems), (Lines{"uno", "dos"}));
    EXPECT_TRUE(problems.empty());
    // An empty file gives no lines at all, not one empty line. Whether it also reports a problem
    // is not tested here.
    EXPECT_TRUE(split_file("", problems).empty());
}

TEST(BankCheck, OrdersFollowTheirKeys) {
    // Spanish dictionary order: ñ between n and o, accents and hyphens set aside.
    const Lines es{"nudo", "nuez", "número", "ñandú", "ñu", "oasis", "pez", "pez espada", "pezuña"};
    // Comparing each key with the one before is enough to prove the whole list, since the order
    // carries over from pair to pair.
    for (size_t k = 1; k < es.size(); ++k)
        EXPECT_LT(word_key(es[k - 1], Lang::es), word_key(es[k], Lang::es)) << es[k];
    // Equal keys mean that accents, case, hyphens and the apostrophe sign have no say in the order
    // of words.
    EXPECT_EQ(word_key("Ábaco", Lang::es), word_key("abaco", Lang::es));
    EXPECT_EQ(word_key("t-shirt", Lang::en), word_key("tshirt", Lang::en));
    EXPECT_EQ(word_key("baker´s", Lang::en), word_key("bakers", Lang::en));
    // Titles: punctuation, then digits, then letters; case and accents do not count.
    const Lines titles{"¿Qué?", "101 dálmatas", "Toy Story", "Toy Story 2", "Toys"};
    for (size_t k = 1; k < titles.size(); ++k)
        EXPECT_LT(list_key(titles[k - 1]), list_key(titles[k])) << titles[k];
    EXPECT_EQ(list_key("ÉLITE"), list_key("elite"));
    // A hyphen inside a title leaves no trace in the key, although an opening "¿" does: "¿Qué?"
    // has to come before "101 dálmatas", which it would not do if the mark were dropped.
    EXPECT_EQ(list_key("Spider-Man"), list_key("SpiderMan"));
}

// --- how the banks play: refused forms, series, word families ---

struct PlayCase {
    const char* what;
    // Takes only the bank. The small functions below, or a lambda in the table, supply the lists
    // and the language, so that cases for different checks share one table and one test.
    std::function<std::vector<std::string>(const Lines&)> check;
    Lines bank;
    // Every string must stand in one message; with none, the bank must pass.
    std::vector<std::string> expect;
    // Zero means that the number is not tested. To demand no message at all, leave expect empty.
    size_t messages = 0;  // how many messages in all, where that is the point
};

// An item is a text and a note, and the note goes into the message, which is how a case can look
// for "RAE". The match ignores case and a blank at the end, but needs the whole entry: "Frijol" is
// refused and "frijoles" passes.
std::vector<std::string> refused_es(const Lines& l) {
    static const Listing refused{{"ketchup", "RAE: kétchup"},
                                 {"frijol", "Latin-American; in Spain judía"},
                                 {"10 cosas que odio de ti", "Latin-American title"}};
    return check_refused(l, refused);
}

// The list writes the apostrophe as an acute accent and its case writes it as a grave one; the
// title must be refused all the same.
std::vector<std::string> refused_en(const Lines& l) {
    static const Listing refused{{"Harry Potter and the Philosopher´s Stone", "British title"}};
    return check_refused(l, refused);
}

// The text is the British form and the note the American one. Endings carry over, so "colour" also
// reports "Coloured" as "colored", but "grey" leaves "Greyhound" alone. A text starting with "="
// is an entry to let through, and its note is just the reason.
std::vector<std::string> british(const Lines& l) {
    static const Listing pairs{
        {"colour", "color"},      {"pyjama", "pajama"},
        {"pyjamas", "pajamas"},   {"grey", "gray"},
        {"jewellery", "jewelry"}, {"=Grey´s Anatomy", "the surname of a character"}};
    return check_british(l, pairs);
}

// With an empty note the text itself names the series and is looked for as whole words, so "Cars"
// does not match "Scars of Dracula". With a note, the title belongs to the series named there,
// which is how "Skyfall" and "Dr. No" meet under James Bond.
std::vector<std::string> series(const Lines& l) {
    static const Listing names{{"Star Wars", ""},
                               {"Cars", ""},
                               {"Goldfinger", "James Bond"},
                               {"Skyfall", "James Bond"},
                               {"Spectre", "James Bond"},
                               {"Casino Royale", "James Bond"},
                               {"Dr. No", "James Bond"}};
    return check_franchises(l, names);
}

// A shared universe pools titles whose names differ. The limit of four then applies to the pool:
// three Batman titles and two Superman ones make five under DC, while "Man of Steel", which no
// list names, stays outside.
std::vector<std::string> universes(const Lines& l) {
    static const Listing names{{"Star Wars", ""}, {"Batman", ""}};
    static const Listing shared{{"Iron Man", "Marvel"}, {"Thor", "Marvel"},
                                {"Avengers", "Marvel"}, {"Spider-Man", "Marvel"},
                                {"Batman", "DC"},       {"Superman", "DC"}};
    return check_franchises(l, names, shared);
}

// Exempts "Big Hero 6", which ends in a number and starts like "Big", another title in the fixture
// that must pass.
std::vector<std::string> sequels(const Lines& l) {
    static const Listing kept{{"Big Hero 6", "a robot, not the boy of Big"}};
    return check_sequels(l, kept);
}

// Three kinds of item: a whole word, which also covers its other forms ("orgullosos"); an ending
// after "-"; and an entry to keep after "=". An ending needs enough word before it: "shyness",
// with three letters before "-ness", is caught, and "dness", with one, passes.
std::vector<std::string> abstract(const Lines& l) {
    static const Listing words{{"paciencia", "an abstract noun"}, {"orgulloso", "a trait"},
                               {"orgullosa", "a trait"},          {"aburrimiento", "a feeling"},
                               {"-idad", "a noun of a quality"},  {"-ness", "a noun of a quality"},
                               {"=universidad", "a building"}};
    return check_abstract(l, words);
}

// Each text is a whole group, its members parted by commas, and a member may have several words.
// Plurals count as the member itself, so "nevera" and "neveras" are not a pair of synonyms.
std::vector<std::string> synonyms(const Lines& l) {
    static const Listing groups{{"nevera, frigorífico, refrigerador", ""},
                                {"sofá, diván", ""},
                                {"pez espada, emperador", ""}};
    return check_synonyms(l, groups);
}

// A few dictionary words, enough for the compounds of the fixtures.
const std::vector<std::string> kWords{"camp",  "eater", "fighter", "place", "works", "some",
                                      "sacar", "girar", "parar",   "buena", "board", "count"};

std::vector<std::string> bases(Lang lang, const Lines& l) {
    static const Listing alone{{"handsome", "not a compound of hand"}};
    // The words above are not in order. They are copied and sorted so that check_bases gets them
    // in the form dictionary_words gives, whose result is sorted.
    std::vector<std::string> words = kWords;
    std::sort(words.begin(), words.end());
    return check_bases(l, lang, alone, words);
}

// An item in this list is left out of the family it would seem to join: with "marido" set apart,
// "mar" and "mares" are two entries, and three are needed for a message.
std::vector<std::string> families(Lang lang, const Lines& l) {
    static const Listing alone{{"marido", "not of mar"}};
    return check_families(l, lang, alone);
}

const std::vector<PlayCase>& play_cases() {
    // Captures nothing, so the copy stored in the static table does not depend on this local
    // variable after the function returns.
    auto es = [](const Lines& l) { return families(Lang::es, l); };
    auto en = [](const Lines& l) { return families(Lang::en, l); };
    static const std::vector<PlayCase> cases{
        {"a refused word", refused_es, {"casa", "ketchup", "mesa"}, {"line 2 \"ketchup\"", "RAE"}},
        {"a refused word with a capital",
         refused_es,
         {"Frijol", "mesa"},
         {"line 1 \"Frijol\"", "refused form \"frijol\"", "judía"}},
        {"a refused title with a blank at its end",
         refused_es,
         {"10 cosas que odio de ti ", "Zoolander"},
         {"line 1", "Latin-American title"}},
        {"a refused title with another apostrophe sign",
         refused_en,
         {"Harry Potter and the Philosopher`s Stone"},
         {"line 1", "British title"}},
        {"the right spelling passes", refused_es, {"kétchup", "judía", "frijoles"}, {}},
        {"a British spelling",
         british,
         {"Colours", "Pets"},
         {"\"Colours\"", "American \"colors\""}},
        {"a British spelling with an ending",
         british,
         {"Big Hair", "Coloured Pencils"},
         {"line 2", "British spelling \"coloured\", American \"colored\""}},
        {"one message for a word that two pairs fit",
         british,
         {"Striped Pyjamas"},
         {"line 1", "\"pyjamas\""},
         1},
        {"a British word among others",
         british,
         {"Gems and Jewellery"},
         {"line 1", "\"jewellery\", American \"jewelry\""}},
        {"names kept and longer words pass",
         british,
         {"Grey´s Anatomy", "Greyhound", "Colorado"},
         {}},
        {"five titles carry one name",
         series,
         {"Rogue One: A Star Wars Story", "Star Wars", "Star Wars: A New Hope",
          "Star Wars: The Last Jedi", "The Star Wars Holiday Special"},
         {"series Star Wars", "5 titles, more than 4", "line 1 \"Rogue One: A Star Wars Story\"",
          "line 5 \"The Star Wars Holiday Special\""}},
        {"four titles of one series pass",
         series,
         {"Cars", "Cars 2", "Cars 3", "Oscar", "Planes", "Scars of Dracula", "Star Wars"},
         {}},
        {"titles held twice count once",
         series,
         {"Cars", "Cars", "Cars 2", "Cars 2 ", "Cars 3", " Cars 3", "Star Wars"},
         {}},
        {"sequels by number",
         series,
         {"Rocky", "Rocky II", "Rocky III", "Rocky IV", "Rocky V"},
         {"\"rocky\"", "5 titles"}},
        {"sequels after a colon",
         series,
         {"Alien", "Alien: Covenant", "Alien: Resurrection", "Alien: Romulus", "Alien: the Return",
          "Aliens"},
         {"\"alien\"", "5 titles", "line 1 \"Alien\"", "line 5"}},
        {"listed titles of a series that carries no name",
         series,
         {"Casino Royale", "Dr. No", "Goldfinger", "Skyfall", "Spectre"},
         {"series James Bond", "5 titles"}},
        {"a name and numbered sequels are one series",
         series,
         {"Star Wars", "Star Wars 2", "The Star Wars Story", "Star Wars: Andor",
          "Why Star Wars Matters"},
         {"series", "Star Wars", "5 titles"}},
        {"a title twice but for its article",
         [](const Lines& l) { return check_articles(l, Lang::es); },
         {"Cenicienta", "El rey león", "La Cenicienta", "Los Pitufos"},
         {"line 3 \"La Cenicienta\"", "same as line 1 \"Cenicienta\"", "leading article"},
         1},
        {"an English title twice but for its article",
         [](const Lines& l) { return check_articles(l, Lang::en); },
         {"A Star Is Born", "Star Is Born", "The Thing", "Thing One"},
         {"line 2", "same as line 1"},
         1},
        {"titles held twice are not reported as an article pair",
         [](const Lines& l) { return check_articles(l, Lang::es); },
         {"El rey león", "El rey león ", "Rey", "La Rey"},
         {"line 4 \"La Rey\"", "same as line 3"},
         1},
        {"a shared universe is one franchise",
         universes,
         {"Avengers: Endgame", "Iron Man", "Spider-Man", "Thor", "Thor: Ragnarok", "Up"},
         {"Marvel", "5 titles, more than 4", "line 1 \"Avengers: Endgame\"",
          "line 5 \"Thor: Ragnarok\""},
         1},
        {"four titles of a universe pass",
         universes,
         {"Batman", "Iron Man", "Spider-Man", "Superman", "Thor", "The Avengers"},
         {}},
        {"a universe joins a series and its own titles",
         universes,
         {"Batman", "Batman Begins", "Batman Returns", "Man of Steel", "Superman", "Superman II"},
         {"DC", "Batman", "5 titles", "line 6 \"Superman II\""}},
        {"a sequel by number",
         sequels,
         {"Shrek", "Toy Story", "Toy Story 2", "Toy Story 4"},
         {"line 3 \"Toy Story 2\": the same charade as line 2 \"Toy Story\""},
         2},
        {"sequels by a roman number and by a part",
         sequels,
         {"Frozen", "Frozen II", "The Godfather", "The Godfather Part II", "Wicked",
          "Wicked: Parte II"},
         {"line 6 \"Wicked: Parte II\": the same charade as line 5 \"Wicked\""},
         3},
        {"sequels by a number spelt out and a chapter",
         sequels,
         {"Dune", "Dune: Parte dos", "It", "It Chapter Two"},
         {"line 4 \"It Chapter Two\"", "line 3 \"It\""},
         2},
        {"a short subtitle after a colon, a comma or a full stop",
         sequels,
         {"Gru, mi villano favorito", "Gru 2. Mi villano favorito", "Top Gun", "Top Gun: Maverick"},
         {"line 2 \"Gru 2. Mi villano favorito\"", "line 1 \"Gru, mi villano favorito\""},
         2},
        {"a word that marks a sequel",
         sequels,
         {"The Matrix", "The Matrix Reloaded", "The Mummy", "The Mummy Returns"},
         {"line 4 \"The Mummy Returns\"", "line 3 \"The Mummy\""},
         2},
        {"two sequels of a title the bank does not hold",
         sequels,
         {"Kill Bill: Volumen 1", "Kill Bill: Volumen 2", "Ocean´s Eleven", "Ocean´s Twelve"},
         {"line 2 \"Kill Bill: Volumen 2\": the same charade as line 1"},
         2},
        {"other titles that start alike pass",
         sequels,
         {"Big", "Big Fish", "Big Hero 6", "Mr. Bean´s Holiday", "Mr. Deeds", "Sr. y Sra. Smith",
          "Sr. Link", "Star Wars: Episode IV - A New Hope Remastered by Its Makers",
          "Star Wars: Episode V - The Empire Strikes Back", "The Mask", "The Mask of Zorro"},
         {}},
        {"a title held twice is not its own sequel",
         sequels,
         {"Toy Story", "Toy Story ", "Toy Story 2"},
         {"line 3"},
         1},
        {"an abstract word",
         abstract,
         {"mesa", "paciencia", "sol"},
         {"line 2 \"paciencia\"", "cannot be drawn", "an abstract noun"},
         1},
        {"an abstract word with a capital, a plural or another gender",
         abstract,
         {"Aburrimiento", "orgullosa", "orgullosos", "pacientes"},
         {"line 3 \"orgullosos\"", "a trait"},
         3},
        {"words that only start like an abstract word pass",
         abstract,
         {"orgullo", "paciente", "aburrido"},
         {}},
        {"an abstract ending",
         abstract,
         {"Felicidad", "mesa", "shyness", "universidad"},
         {"line 1 \"Felicidad\"", "ends in \"-idad\", a noun of a quality"},
         2},
        {"a kept entry and short words with the ending pass",
         abstract,
         {"dness", "universidad", "vidad"},
         {}},
        {"two synonyms",
         synonyms,
         {"casa", "frigorífico", "mesa", "nevera"},
         {"synonyms", "line 2 \"frigorífico\"", "line 4 \"nevera\""},
         1},
        {"synonyms in the plural and of two words",
         synonyms,
         {"divanes", "emperador", "pez espada", "sofá"},
         {"line 1 \"divanes\"", "line 4 \"sofá\""},
         2},
        {"one member of each group passes",
         synonyms,
         {"emperador", "nevera", "neveras", "sofás"},
         {}},
        {"a base and its compounds",
         [](const Lines& l) { return bases(Lang::en, l); },
         {"campfire", "fire", "fire-eater", "firefighter", "firefly", "fireplace", "fireworks",
          "fly"},
         {"base \"fire\": 7, more than 3", "line 1 \"campfire\"", "line 3 \"fire-eater\"",
          "line 7 \"fireworks\""},
         1},
        {"three entries of a base pass, an exception does not join",
         [](const Lines& l) { return bases(Lang::en, l); },
         {"account", "accountant", "ant", "anteater", "hand", "handsome", "handstand", "hands",
          "stand"},
         {}},
        {"a closed compound needs a word beside the base",
         [](const Lines& l) { return bases(Lang::en, l); },
         {"key", "keyboard", "keyz", "monkey", "donkey", "hockey"},
         {}},
        {"Spanish compounds of a verb and a noun, or of two words with a blank",
         [](const Lines& l) { return bases(Lang::es, l); },
         {"girasol", "oso", "oso panda", "oso polar", "osos", "parasol", "sacacorchos", "sol",
          "soles"},
         {"base \"sol\": 4", "line 1 \"girasol\"", "line 6 \"parasol\""},
         2},
        {"before a Spanish base, only a verb or a long entry makes a compound",
         [](const Lines& l) { return bases(Lang::es, l); },
         {"cara", "caracol", "col", "cols", "parasol", "sol", "soles", "tresol", "vela", "velacol"},
         {"base \"col\": 4", "line 2 \"caracol\"", "line 10 \"velacol\""},
         1},
        {"a short Spanish base does not start a closed compound",
         [](const Lines& l) { return bases(Lang::es, l); },
         {"col", "colbuena", "colmena", "colores", "cols"},
         {}},
        {"a long Spanish base starts one",
         [](const Lines& l) { return bases(Lang::es, l); },
         {"hierba", "hierbabuena", "hierbas", "hierbaboard"},
         {"base \"hierba\": 4"},
         1},
        {"Spanish nouns made of nouns by an ending",
         es,
         {"muro", "mural", "muralla", "sal", "salero"},
         {"3 members", "line 1 \"muro\"", "line 3 \"muralla\""},
         1},
        {"an ending alone, not a longer tail, makes one",
         es,
         {"vela", "velador", "velocidad", "velero"},
         {}},
        {"a Spanish family", es, {"nervios", "nerviosismo", "nervioso"}, {"3 members", "nervioso"}},
        {"a family by the -oso ending",
         es,
         {"cariño", "cariñoso", "casa", "cariños"},
         {"3 members", "line 1 \"cariño\"", "line 4 \"cariños\""}},
        {"an English family by the agent and place endings",
         en,
         {"bake", "baker", "baker´s", "bakery", "kite"},
         {"4 members", "line 3 \"baker´s\"", "line 4 \"bakery\""}},
        {"an English family by the stem", en, {"garden", "gardener", "gardening"}, {"3 members"}},
        {"two of a family pass", en, {"bake", "bakery", "garden", "gardener"}, {}},
        {"an exception stands on its own", es, {"mar", "mares", "marido"}, {}},
        {"unrelated words with a short common start pass",
         en,
         {"bat", "batter", "battery", "cook", "cookie", "cooker"},
         {}},
    };
    return cases;
}

// The plain tests further down use the same suite name. These run under the prefix, as
// Fixtures/BankPlayCheck, so a filter of BankPlayCheck.* selects only the plain ones.
class BankPlayCheck : public ::testing::TestWithParam<size_t> {};

// Runs the case's check on its bank and then takes one of two ways: a case without expected pieces
// must give no message, and any other must have one message with all of its pieces.
TEST_P(BankPlayCheck, CatchesItsFault) {
    const PlayCase& c = play_cases()[GetParam()];
    auto msgs = c.check(c.bank);
    // Comes before the early return and does not stop the test, so a wrong number and a wrong text
    // can both show in one run. It also guards against the same fault being reported twice, as
    // with "Pyjamas", which fits two pairs.
    if (c.messages) {
        EXPECT_EQ(msgs.size(), c.messages) << c.what << ": " << report(msgs);
    }
    if (c.expect.empty()) {
        EXPECT_TRUE(msgs.empty()) << c.what << ": " << report(msgs);
        return;
    }
    bool found = std::any_of(msgs.begin(), msgs.end(), [&](const std::string& m) {
        return std::all_of(c.expect.begin(), c.expect.end(),
                           [&](const std::string& e) { return m.find(e) != std::string::npos; });
    });
    std::string wanted;
    for (auto& e : c.expect) wanted += "[" + e + "] ";
    EXPECT_TRUE(found) << c.what << ": no message with " << wanted << "\n" << report(msgs);
}

// Works like broken_name on the other table: "a refused word", at index 0, becomes
// "a_refused_word_0".
std::string play_name(const ::testing::TestParamInfo<size_t>& info) {
    std::string s;
    for (char ch : std::string(play_cases()[info.param].what))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            s += ch;
        else if (!s.empty() && s.back() != '_')
            s += '_';
    return s + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BankPlayCheck, ::testing::Range<size_t>(0, play_cases().size()),
                         play_name);

TEST(BankPlayCheck, SeriesKeys) {
    // A subtitle after a colon goes, and so does a number or part at the end, in digits or roman
    // numerals. A number spelt out stays, as in "ocean s eleven". Something must always be left:
    // "300" keeps its number, and "Part 2" gives "part".
    const std::pair<const char*, const char*> cases[] = {
        {"Toy Story 3", "toy story"},
        {"Rocky IV", "rocky"},
        {"Misión: Imposible", "mision"},
        {" Shrek 2 ", "shrek"},
        {"Apollo 13", "apollo"},
        {"300", "300"},  // a bare number is the title itself
        {"2001: una odisea del espacio", "2001"},
        {"Ocean´s Eleven", "ocean s eleven"},
        {"Back to the Future Part III", "back to the future"},
        {"Harry Potter and the Deathly Hallows - Part 2", "harry potter and the deathly hallows"},
        {"Part 2", "part"},
    };
    for (auto [title, key] : cases) EXPECT_EQ(series_key(title), key) << title;
}

TEST(BankPlayCheck, CharadeKeys) {
    // This key goes further than series_key: it also drops spelt-out parts ("Parte dos"), short
    // subtitles after a comma or full stop, and words such as "Begins". After a number even a
    // longer subtitle goes, as in "Solo en casa 2", while without one the long subtitle of
    // "Piratas del Caribe" stays. "Seven" is kept, as nothing else would be left.
    const std::pair<const char*, const char*> cases[] = {
        {"Toy Story 3", "toy story"},
        {"Rocky IV", "rocky"},
        {" Dune: Parte dos ", "dune"},
        {"It: Capítulo 2", "it"},
        {"Back to the Future Part III", "back to the future"},
        {"Solo en casa 2: Perdido en Nueva York", "solo en casa"},
        {"Gru 3. Mi villano favorito", "gru"},
        {"Shrek, felices para siempre", "shrek"},
        {"Harry Potter y las reliquias de la Muerte: Parte 1",
         "harry potter y las reliquias de la muerte"},
        {"Batman Begins", "batman"},
        // A long subtitle is a charade of its own.
        {"Piratas del Caribe: La maldición de la Perla Negra",
         "piratas del caribe la maldicion de la perla negra"},
        // Abbreviations and initials are not where a subtitle starts.
        {"Mr. Bean´s Holiday", "mr bean s holiday"},
        {"P.D. Te quiero", "p d te quiero"},
        {"E.T., el extraterrestre", "e t"},
        {"300", "300"},
        {"Seven", "seven"},
        {"Big Hero 6", "big hero"},
        {"2001: una odisea del espacio", "2001"},
    };
    for (auto [title, key] : cases) EXPECT_EQ(charade_key(title), key) << title;
}

// From the sample, "4" goes as the count line, "Ford" as a name, the blank line is passed over,
// and "búho" loses what follows the tab. The result is in sorted order, with "buho" first although
// it came last. Empty input gives no words, which dictionary() reports as unreadable.
TEST(BankPlayCheck, DictionaryWords) {
    // The count line goes, flags and names go, accents are folded as in the bank's forms.
    EXPECT_EQ(dictionary_words("4\nfire/S\nFord/M\nfly\ncamión/S\n\nbúho\tpo:noun\n"),
              (std::vector<std::string>{"buho", "camion", "fire", "fly"}));
    EXPECT_TRUE(dictionary_words("").empty());
}

TEST(BankPlayCheck, StemsAreSnowball) {
    // Compares two stems instead of fixing the stem itself: what matters for families is that
    // capital, plural and ending fall together.
    EXPECT_EQ(family_stem("Cariñosos", Lang::es), family_stem("cariñoso", Lang::es));
    EXPECT_EQ(family_stem("gardening", Lang::en), "garden");
    EXPECT_EQ(family_stem("baker´s", Lang::en), family_stem("baker", Lang::en));
}

TEST(BankPlayCheck, ListFileFaults) {
    std::vector<std::string> problems;
    auto items = parse_list(Lines{"# comment", "", "ketchup\tRAE: kétchup", "Star Wars",
                                  "tic-tac\t", " arepa\tregional", "Ketchup\tagain"},
                            problems);
    // Five lines hold an entry and three of them are faulty, yet four items come back, so a fault
    // does not always drop its item. The sizes are asserted because the lines after them index the
    // vectors.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "ketchup");
    EXPECT_EQ(items[0].note, "RAE: kétchup");
    EXPECT_EQ(items[1].note, "");
    ASSERT_EQ(problems.size(), 3u) << report(problems);
    EXPECT_NE(problems[0].find("line 5"), std::string::npos);
    EXPECT_NE(problems[0].find("no note"), std::string::npos);
    EXPECT_NE(problems[1].find("line 6"), std::string::npos);
    EXPECT_NE(problems[2].find("repeats line 3"), std::string::npos);
}

// --- rules texts, on a made-up file of the right shape ---

Lines rules_fixture(Lang lang) {
    // Has 86 characters, so that three paragraphs make 258 and five make 430, both within the 220
    // to 610 allowed. The Spanish fixture uses it too, since only the heading is tied to the
    // language.
    const std::string para =
        "Each team plays in turn, and a teammate has to name the word before the time runs out.";
    Lines l;
    // Each game takes 2 + paragraphs(g) lines: the marker, the heading and the paragraphs.
    // rules_line counts on exactly this layout, so the two must change together.
    for (int g = 1; g <= kGames; ++g) {
        l.push_back("@" + std::to_string(g));
        l.push_back(lang == Lang::es ? "REGLAS" : "RULES");
        for (int p = 0; p < paragraphs(g); ++p) l.push_back(para);
    }
    return l;
}

// Where game g's paragraph p (0 = heading) stands in the fixture.
size_t rules_line(int g, int p) {
    // Adds up the lines of the games before g, then steps over g's marker. For game 1 the heading
    // is at index 1, and a game's marker is always at rules_line(g, 0) - 1. Game 2 has three
    // paragraphs, so game 3 starts five lines after it.
    size_t at = 0;
    for (int k = 1; k < g; ++k) at += 2 + paragraphs(k);
    return at + 1 + p;
}

// As with the banks, the untouched text must pass in both languages before the broken copies below
// can prove anything.
TEST(RulesCheck, ValidFixturePasses) {
    REQUIRE_FONTS(f);
    for (Lang lang : {Lang::es, Lang::en}) {
        auto msgs = check_rules(rules_fixture(lang), lang, panel(*f), f->small_fn());
        EXPECT_TRUE(msgs.empty()) << report(msgs);
    }
}

// Has no count to adjust, unlike Broken: the number of games and of paragraphs is fixed by the
// rules. The language decides which heading is expected.
struct BrokenRules {
    const char* what;
    Lang lang;
    std::function<void(Lines&)> change;
    std::vector<std::string> expect;
};

const std::vector<BrokenRules>& broken_rules() {
    static const std::vector<BrokenRules> cases{
        {"a game missing",
         Lang::en,
         [](Lines& l) {
             // Removes everything from the marker of game 3 up to, but not including, the marker
             // of game 4, so the other games stay whole.
             l.erase(l.begin() + rules_line(3, 0) - 1, l.begin() + rules_line(4, 0) - 1);
         },
         {"game 3 (EIGHT WORDS): no text"}},
        {"a game twice",
         Lang::en,
         [](Lines& l) { l[rules_line(5, 0) - 1] = "@4"; },
         {"\"@4\"", "game 4 (PASSWORD) given twice"}},
        {"text before any game",
         Lang::es,
         [](Lines& l) { l.insert(l.begin(), "REGLAS"); },
         {"line 1 \"REGLAS\"", "before the first game marker"}},
        {"a bad marker",
         Lang::es,
         [](Lines& l) { l.push_back("@6"); },
         {"\"@6\"", "not a game marker"}},
        {"an English heading in Spanish",
         Lang::es,
         [](Lines& l) { l[rules_line(2, 0)] = "RULES"; },
         {"game 2 (DEFINER)", "\"RULES\"", "heading must be \"REGLAS\""}},
        {"a heading in lower case",
         Lang::en,
         [](Lines& l) { l[rules_line(1, 0)] = "Rules"; },
         {"game 1 (PICTIONARY)", "heading must be \"RULES\""}},
        {"a paragraph too many",
         Lang::en,
         [](Lines& l) { l.insert(l.begin() + rules_line(2, 1), l[rules_line(2, 1)]); },
         {"game 2 (DEFINER): 4 paragraphs, expects 3"}},
        {"a paragraph too few",
         Lang::es,
         [](Lines& l) { l.erase(l.begin() + rules_line(4, 2)); },
         {"game 4 (PASSWORD): 4 paragraphs, expects 5"}},
        {"a blank line",
         Lang::en,
         [](Lines& l) { l[rules_line(5, 2)] = ""; },
         {"game 5 (MOVIES)", "blank line"}},
        {"too long",
         Lang::en,
         [](Lines& l) {
             // The right side is built in full before it is assigned, so each p in it is the old
             // text. Six copies and five blanks make 521 characters, and with the other two
             // paragraphs the text passes 610 while the number of paragraphs stays right.
             std::string& p = l[rules_line(2, 1)];
             p = p + " " + p + " " + p + " " + p + " " + p + " " + p;
         },
         {"game 2 (DEFINER)", "characters, outside 220 to 610"}},
        {"too short",
         Lang::es,
         [](Lines& l) {
             // The paragraphs are replaced, not removed, so their number stays right and the
             // length is what fails: these three come to 18 characters together.
             for (int p = 1; p <= 3; ++p) l[rules_line(3, p)] = "Corto.";
         },
         {"game 3 (EIGHT WORDS)", "characters, outside 220 to 610"}},
        {"does not fit the panel",
         Lang::en,
         [](Lines& l) {
             // Wide letters at an allowed length: each paragraph has 107 characters, so five make
             // 535, under the limit of 610. Only the wrapped height can then fail.
             for (int p = 1; p <= 5; ++p)
                 l[rules_line(4, p)] =
                     "WWWWWWWW MMMMMMMM WWWWWWWW MMMMMMMM WWWWWWWW MMMMMMMM "
                     "WWWWWWWW MMMMMMMM WWWWWWWW MMMMMMMM WWWWWWWW MMMMMMMM";
         },
         {"game 4 (PASSWORD)", "lines when wrapped to 345", "below 232"}},
    };
    return cases;
}

class RulesCheckBroken : public ::testing::TestWithParam<size_t> {};

TEST_P(RulesCheckBroken, NamesTheFault) {
    REQUIRE_FONTS(f);
    const BrokenRules& b = broken_rules()[GetParam()];
    // The fixture is built anew on each call, so the change below cannot reach another case.
    Lines lines = rules_fixture(b.lang);
    b.change(lines);
    auto msgs = check_rules(lines, b.lang, panel(*f), f->small_fn());
    bool found = std::any_of(msgs.begin(), msgs.end(), [&](const std::string& m) {
        return std::all_of(b.expect.begin(), b.expect.end(),
                           [&](const std::string& e) { return m.find(e) != std::string::npos; });
    });
    EXPECT_TRUE(found) << b.what << ":\n" << report(msgs);
}

// The third function of this form, on the table of broken rules: "a game missing" becomes
// "a_game_missing_0".
std::string broken_rules_name(const ::testing::TestParamInfo<size_t>& info) {
    std::string s;
    for (char c : std::string(broken_rules()[info.param].what))
        if (std::isalnum(static_cast<unsigned char>(c)))
            s += c;
        else if (!s.empty() && s.back() != '_')
            s += '_';
    return s + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RulesCheckBroken,
                         ::testing::Range<size_t>(0, broken_rules().size()), broken_rules_name);

TEST(RulesCheck, HeldTextNeedsCrLfLineEnds) {
    REQUIRE_FONTS(f);
    // Index 4 is game 5, the number passed to the checks below. The string is a copy, so it
    // outlives the temporary result of parse_rules.
    std::string text = parse_rules(rules_fixture(Lang::en))[4];
    // The text must pass as it is first; otherwise the messages after the two changes would prove
    // nothing about line ends.
    EXPECT_TRUE(check_rules_text(5, text, Lang::en, panel(*f), f->small_fn()).empty());
    // Drops every CR and keeps each LF, which gives the text as a plain LF file would hold it.
    auto lf_only = [](std::string s) {
        std::string out;
        for (char c : s)
            if (c != '\r') out += c;
        return out;
    };
    auto msgs = check_rules_text(5, lf_only(text), Lang::en, panel(*f), f->small_fn());
    // Looks for one message among all, since a text without any CR may break other rules as well.
    EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const std::string& m) {
        return m.find("does not end with a line break (CR LF)") != std::string::npos;
    })) << report(msgs);
    // Cuts just the last CR LF, so the line ends inside the text stay correct. The same message is
    // due, which shows that the end of the text is checked on its own.
    msgs = check_rules_text(5, text.substr(0, text.size() - 2), Lang::en, panel(*f), f->small_fn());
    EXPECT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const std::string& m) {
        return m.find("does not end with a line break (CR LF)") != std::string::npos;
    })) << report(msgs);
}

}  // namespace
}  // namespace ronda::content_check
