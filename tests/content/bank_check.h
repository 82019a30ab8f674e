// Checks for the built-in content files: the word, topic and film-title banks and the rules
// texts. Each check takes the lines of one file and returns one message per fault, naming the
// entry ("line 12 \"texto\"") and the rule it breaks; an empty list means the file is fine.
// Widths come in as measure functions so the checks run on the app's real fonts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace ronda::content_check {

enum class Lang { es, en };

// Splits a file's bytes at LF into lines. Faults of the file as a whole (no final LF, a CR,
// a byte order mark) go to `problems`.
std::vector<std::string> split_file(std::string_view bytes, std::vector<std::string>& problems);

// The word banks (one word, or two joined by a blank, per line).
struct WordRules {
    Lang lang;
    std::size_t count;
    int min_len, max_len;  // in characters
    float max_width;       // of every word, in the large font
};
WordRules word_rules(Lang lang);
std::vector<std::string> check_words(std::span<const std::string> lines, const WordRules& rules,
                                     const MeasureFn& large);

// The topic and film-title banks.
struct ListRules {
    Lang lang;
    std::size_t count;
    int max_entry, max_word;  // in characters
    float max_width;          // of every word, in the large font
    // Every character an entry may hold besides a to z, A to Z and the blank.
    std::u32string_view allowed;
};
ListRules topic_rules(Lang lang);
ListRules title_rules(Lang lang);
std::vector<std::string> check_topics(std::span<const std::string> lines, const ListRules& rules,
                                      const MeasureFn& large);
std::vector<std::string> check_titles(std::span<const std::string> lines, const ListRules& rules,
                                      const MeasureFn& large);

// The rules texts: a file holds the five games' texts, each after a line "@N" (game code N)
// with LF line ends; the app shows each with CR LF line ends.
struct Panel {
    float wrap = 345;    // wrap width, in the small font
    float top = 6;       // where the first line starts
    float bottom = 232;  // the last line must end above this
    float line_skip;     // the small font's line spacing
};
inline constexpr int kGames = 5;
int paragraphs(int game);  // how many paragraphs the text of a game code has

// The texts of games 1..5 (index 0..4), each line ended by CR LF; empty where a game has none.
std::array<std::string, kGames> parse_rules(std::span<const std::string> lines);

std::vector<std::string> check_rules(std::span<const std::string> lines, Lang lang,
                                     const Panel& panel, const MeasureFn& small);
// One game's text as the app holds it (CR LF line ends).
std::vector<std::string> check_rules_text(int game, std::string_view text, Lang lang,
                                          const Panel& panel, const MeasureFn& small);

// Sort keys of the two orders, exposed for the tests of the order itself.
std::vector<int> word_key(std::string_view entry, Lang lang);
std::vector<int> list_key(std::string_view entry);

// --- how the banks play: forms refused, franchises, word families ---

// One item of a list file, with the note that goes with it (a reason, or what it stands for).
struct Listed {
    std::string text;
    std::string note;
};

// A list file: one item a line, its note after a tab; lines that start with "#" and empty
// lines are skipped. Faults of the file (an item without a note, a blank at an end, an item
// twice) go to `problems`.
std::vector<Listed> parse_list(std::span<const std::string> lines,
                               std::vector<std::string>& problems);

// Entries equal to a refused form (case set aside, accents kept, blanks at the ends ignored).
std::vector<std::string> check_refused(std::span<const std::string> lines,
                                       std::span<const Listed> refused);

// English entries that spell a word the British way. Each pair names the British word and,
// as its note, the American one; a word counts with a plain ending added (colours,
// coloured). An item "=ENTRY" keeps that entry as it is (a name that takes the British form).
std::vector<std::string> check_british(std::span<const std::string> lines,
                                       std::span<const Listed> pairs);

// Film titles per series. A title carries a series when it holds one of the series' names as
// whole words (items without a note); titles that carry no name are listed with their series
// as the note. Titles that share their text before a colon, or differ only by a number at the
// end, are one series too. Titles held twice count once.
// A shared universe counts as one series: each item of `universes` is a name the titles carry
// as whole words, with its universe as the note ("Iron Man", "Marvel"); every title that
// carries it joins that universe, and with it the series the title is in.
inline constexpr int kMaxPerSeries = 4;
std::vector<std::string> check_franchises(std::span<const std::string> lines,
                                          std::span<const Listed> series,
                                          std::span<const Listed> universes = {});

// Titles that are acted out the same way, with fingers held up: a title that is another title
// plus a number ("Toy Story 2", "Rocky IV", "It Chapter Two", "Dune: Parte dos"), plus a short
// subtitle after a colon, a comma or a full stop ("Top Gun: Maverick"), or plus a word that
// marks a sequel ("The Mummy Returns"); two such titles of a title the bank does not hold are
// the same charade too. Each title after the first of its kind is reported. A kept title (an
// item, with the reason it acts out differently as its note) stands on its own.
inline constexpr int kMaxSubtitleWords = 5;
std::vector<std::string> check_sequels(std::span<const std::string> lines,
                                       std::span<const Listed> kept);

// The key that makes two titles one charade under check_sequels.
std::string charade_key(std::string_view title);

// Words a player cannot draw: abstract nouns, feelings, traits, verbs. Each item is a word
// the bank refuses, with its kind as the note; an entry that is an item (case set aside,
// accents kept), or an item plus a plural ending, is reported. An item "-END" refuses every
// entry that ends so and has at least three letters before it (the "-ness" of "shyness"); an
// item "=ENTRY", with a reason, keeps an entry that ends so but names a thing ("university").
std::vector<std::string> check_abstract(std::span<const std::string> lines,
                                        std::span<const Listed> abstract);

// Synonyms give the same drawing or definition twice and make a right guess wrong. Each item
// is a group of words that mean the same, separated by ", "; a bank may hold one member of a
// group (with a plural ending or not), never two.
std::vector<std::string> check_synonyms(std::span<const std::string> lines,
                                        std::span<const Listed> groups);

// Titles or topics that differ only by a leading article ("Cenicienta", "La Cenicienta") are
// the same charade or the same topic twice.
std::vector<std::string> check_articles(std::span<const std::string> lines, Lang lang);

// The key that groups a title with the others of its series before any list is applied.
std::string series_key(std::string_view title);

// Word families: entries whose stems meet (see family_stem) are one family, and no family may
// have more than kMaxPerFamily members. An exception (an entry, with the reason as its note)
// stands on its own whatever its stem.
inline constexpr int kMaxPerFamily = 2;
std::vector<std::string> check_families(std::span<const std::string> lines, Lang lang,
                                        std::span<const Listed> exceptions);

// Word families by shared base, compounds included: an entry of at least kMinBase letters is
// the base of every other entry that holds it as a part, by a blank or a hyphen ("fire-eater"),
// or closed up with another word ("firefighter", "campfire"), with a plural ending or not; in
// Spanish also of the entries that are its stem plus a derivational ending ("muro": "mural",
// "muralla"). The other word of a closed compound must be an entry of the bank, or a word of
// at least four letters in `words` (a dictionary's, lower case, accents as in the bank). No base
// may have more than kMaxPerBase entries, itself included. Exceptions are as for families.
inline constexpr int kMinBase = 3;
inline constexpr int kMaxPerBase = 3;
std::vector<std::string> check_bases(std::span<const std::string> lines, Lang lang,
                                     std::span<const Listed> exceptions,
                                     const std::vector<std::string>& words);

// The words of a hunspell dictionary file (.dic): the stems before the flags, lower-case ones
// only (names and acronyms left out).
std::vector<std::string> dictionary_words(std::string_view dic_bytes);

// The Snowball stem of a word-bank entry (lower case, a possessive "´s" dropped).
std::string family_stem(std::string_view entry, Lang lang);

}  // namespace ronda::content_check
