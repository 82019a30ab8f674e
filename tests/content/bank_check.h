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
    bool grave_accent;        // "`" may stand for an apostrophe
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

}  // namespace ronda::content_check
