/*
 * Turns game content (word banks, topic and title lists, rules texts) into lists of readable
 * messages, one for each rule an entry breaks; an empty list means no rule was broken. Bytes are
 * cut into lines by split_file, and the checkers decode them to code points and compare reduced
 * forms in which case, accents or punctuation no longer count. Side lists of exceptions, synonyms
 * or series go through parse_list first, and the word list given to check_bases must be sorted, as
 * dictionary_words returns it. Nothing is kept between calls: maps and groupings are local, and
 * entries are held by zero-based index and printed with one-based line numbers.
 */
#include "bank_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

#include <libstemmer.h>

namespace ronda::content_check {
namespace {

// --- text helpers ---

std::optional<std::u32string> decode(std::string_view s) {
    // Smallest code point that needs 0, 1, 2 or 3 continuation bytes, indexed by `extra`. A lower
    // value was written in too many bytes: C0 AF decodes to 0x2F, which is below 0x80, so the text
    // is refused.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte tell how many continuation bytes follow. A stray
        // continuation byte (0x80 to 0xBF) or a byte from 0xF8 up matches no pattern and gives -1.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // The sign is tested first because `i + extra` is unsigned and a -1 would wrap. The last
        // byte of the sequence must exist: a lone C3 at the end gives 0 + 1 >= 1 and the whole
        // text is refused, not just that character.
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes. For "é", C3 A9: C3 & 0x1F is 3, then (3 << 6) | 0x29 is 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms and surrogates are not text.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Inverse of decode for one code point. It does not test its argument, so callers pass values that
// decode accepted or that they built themselves. U+00B4 becomes C2 B4, the byte pair that
// check_words searches for.
std::string encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// "´" (U+00B4), or "U+0009" for what would not show.
std::string show_char(char32_t cp) {
    // Four hex digits are a minimum, not a maximum: "U+" with eight digits and the terminator
    // takes 11 bytes, so 16 hold the longest possible code.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    bool invisible = cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD;
    if (invisible) return code;
    return "\"" + encode(cp) + "\" (" + code + ")";
}

std::string entry(size_t index, std::string_view text) {
    return "line " + std::to_string(index + 1) + " \"" + std::string(text) + "\"";
}

// Splits at blanks alone, so hyphens and punctuation stay inside a word, and runs of blanks give
// no empty words. The results are views into `s`, which must outlive them. The loop also runs with
// p equal to the size, which is harmless: q > p fails and p moves past the end.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> out;
    size_t p = 0;
    while (p <= s.size()) {
        size_t q = s.find(' ', p);
        if (q == std::string_view::npos) q = s.size();
        if (q > p) out.push_back(s.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

// Counts characters, not bytes: "niño" is 4, though it takes 5 bytes. Text that is not UTF-8 falls
// back to its byte count, so the function has an answer for it too.
size_t length(std::string_view s) {
    auto d = decode(s);
    return d ? d->size() : s.size();
}

// The base letter of a Latin-1 letter, lower case; 0 for anything that is not a letter.
char fold(char32_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    // U+00DF and U+00FF must be settled before the table is used: both would give index 31, one
    // past its 31 letters (0 to 30).
    if (c == 0xDF) return 's';
    if (c == 0xFF) return 'y';
    if (c < 0xC0 || c > 0xFE) return 0;
    // U+00C0..U+00DE, and their small forms 0x20 higher; "?" marks the multiplication sign.
    static constexpr std::string_view kBase = "aaaaaaaceeeeiiiidnooooo?ouuuuyt";
    // Clearing bit 0x20 turns a small letter into its capital, so one table serves both rows. "é"
    // is 0xE9, becomes 0xC9 and gives index 9, an "e". The division sign 0xF7 lands on 0xD7, index
    // 23, the same "?" as the multiplication sign, and so counts as no letter.
    char b = kBase[(c & ~char32_t{0x20}) - 0xC0];
    return b == '?' ? 0 : b;
}

// Blanks, doubled blanks, empty lines: shared by every bank.
void check_blanks(size_t i, const std::string& s, std::vector<std::string>& out) {
    // Must come first: front() and back() below are undefined on an empty string. The callers also
    // skip their remaining tests for an empty entry, so it gets this one message and no length
    // complaint.
    if (s.empty()) {
        out.push_back(entry(i, s) + ": empty line");
        return;
    }
    if (s.front() == ' ') out.push_back(entry(i, s) + ": leading blank");
    if (s.back() == ' ') out.push_back(entry(i, s) + ": trailing blank");
    if (s.find("  ") != std::string::npos) out.push_back(entry(i, s) + ": two blanks in a row");
}

// Measures word by word, not the entry as a whole, so a long title passes as long as its single
// words fit. A word exactly max_width wide passes. What is measured includes punctuation attached
// to the word, since words_of splits at blanks alone.
void check_width(size_t i, const std::string& s, float max_width, const MeasureFn& measure,
                 std::vector<std::string>& out) {
    for (auto w : words_of(s)) {
        float width = measure(w);
        if (width > max_width)
            out.push_back(entry(i, s) + ": word \"" + std::string(w) + "\" is " +
                          std::to_string(static_cast<int>(width)) +
                          " units wide in the large font, wider than " +
                          std::to_string(static_cast<int>(max_width)));
    }
}

// The message goes to the front of the list although callers run this check last, so a wrong total
// is read before the messages about single entries.
void check_count(std::span<const std::string> lines, size_t count, std::vector<std::string>& out) {
    if (lines.size() != count)
        out.insert(out.begin(),
                   std::to_string(lines.size()) + " entries, expects " + std::to_string(count));
}

// Compares each entry with its direct neighbour, not with the highest key so far. In a, z, b, c
// just b is reported: b < z, while c is measured against b and passes. Equal keys pass, so repeats
// are left to the duplicate checks. Keys compare as vectors do, and a key that is the start of
// another comes first.
template <typename Key>
void check_order(std::span<const std::string> lines, Key key, const char* order,
                 std::vector<std::string>& out) {
    std::vector<int> prev;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<int> k = key(lines[i]);
        if (i > 0 && k < prev)
            out.push_back(entry(i, lines[i]) + ": out of " + order + ", should come before " +
                          entry(i - 1, lines[i - 1]));
        prev = std::move(k);
    }
}

}  // namespace

// Reports faults of the file as a whole in `problems`, which it appends to, and still returns the
// lines, so the other checks can go on. Nothing is repaired: a carriage return or a byte order
// mark stays in its line.
std::vector<std::string> split_file(std::string_view bytes, std::vector<std::string>& problems) {
    std::vector<std::string> lines;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") problems.push_back("starts with a byte order mark");
    if (bytes.find('\r') != std::string_view::npos)
        problems.push_back("holds a carriage return: lines must end in LF alone");
    if (!bytes.empty() && bytes.back() != '\n') problems.push_back("the last line has no final LF");
    size_t start = 0;
    // A final LF opens no extra line: for "a\nb\n" start reaches 4, the size, after two lines. An
    // empty line in the middle is kept as an empty string, which keeps the indices equal to the
    // file's line numbers.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// --- word banks ---

WordRules word_rules(Lang lang) {
    // The entry count is exact, as check_count compares for equality, so a change to a bank that
    // adds or drops an entry needs this number changed with it. Lengths are in characters and
    // include both limits: a Spanish word has 3 to 16, an English one 2 to 17.
    if (lang == Lang::es) return {lang, 1954, 3, 16, 270};
    return {lang, 2127, 2, 17, 270};
}

// Sort key of a word. Letters get even numbers from 10 (a = 10, n = 36, o = 38), which leaves the
// odd slot 37 for ñ, so "cano" (14 10 36 38) comes before "caña" (14 10 37 10). A blank is 1,
// before all letters. Accents fold away, and hyphens and the apostrophe sign are skipped, so they
// do not affect order. Undecodable text gives an empty key.
std::vector<int> word_key(std::string_view s, Lang lang) {
    std::vector<int> key;
    auto d = decode(s);
    if (!d) return key;
    for (char32_t c : *d) {
        if (c == '-' || c == 0xB4) continue;
        if (c == ' ') {
            key.push_back(1);
        } else if (lang == Lang::es && (c == 0xF1 || c == 0xD1)) {
            key.push_back(10 + 2 * ('n' - 'a') + 1);  // ñ: after n, before o
        } else if (char b = fold(c)) {
            key.push_back(10 + 2 * (b - 'a'));
        } else {
            key.push_back(1000 + static_cast<int>(c));  // not a letter: reported by itself
        }
    }
    return key;
}

// Tests each entry alone, then the order and the count over the whole bank. An entry that cannot
// be decoded gets one message and skips the other single-entry tests, since they work on code
// points.
std::vector<std::string> check_words(std::span<const std::string> lines, const WordRules& rules,
                                     const MeasureFn& large) {
    std::vector<std::string> out;
    const bool es = rules.lang == Lang::es;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& s = lines[i];
        auto d = decode(s);
        if (!d) {
            out.push_back(entry(i, s) + ": not valid UTF-8");
            continue;
        }
        check_blanks(i, s, out);
        if (s.empty()) continue;
        // emplace leaves an existing element untouched, so the map keeps the first line of a word
        // and a third copy also points to the first one. The comparison is exact here: entries
        // that differ in case or accent are not repeats.
        auto [it, fresh] = seen.emplace(s, i);
        if (!fresh) out.push_back(entry(i, s) + ": repeats line " + std::to_string(it->second + 1));

        const std::u32string& u = *d;
        // True when the whole entry is made of capitals and hyphens. It matters for English alone:
        // "DVD" passes there, while in a Spanish bank its V and its D are each reported as
        // capitals inside the entry.
        bool acronym = std::all_of(u.begin(), u.end(),
                                   [](char32_t c) { return (c >= 'A' && c <= 'Z') || c == '-'; });
        // Disallowed characters already reported for this entry, so one used three times gives one
        // message. Capitals do not pass through this list: they are handled in the branch that
        // ends in `continue`.
        std::vector<char32_t> bad;
        for (size_t k = 0; k < u.size(); ++k) {
            char32_t c = u[k];
            bool ok = (c >= 'a' && c <= 'z') || c == '-' || c == ' ';
            if (es)
                ok = ok || c == 0xE1 || c == 0xE9 || c == 0xED || c == 0xF3 || c == 0xFA ||
                     c == 0xF1 || c == 0xFC;
            else
                ok = ok || c == 0xB4;
            if (c >= 'A' && c <= 'Z') {
                if (k == 0 || (!es && acronym)) continue;
                out.push_back(entry(i, s) + ": capital \"" + encode(c) +
                              "\" not at the start of the entry");
                continue;
            }
            if (!ok && std::find(bad.begin(), bad.end(), c) == bad.end()) {
                bad.push_back(c);
                out.push_back(entry(i, s) + ": character " + show_char(c) + " not allowed");
            }
        }
        // The search starts at 1 and a hit on the last byte does not count, because a single blank
        // at either end was already reported by check_blanks. Spanish entries may hold several
        // words, so the test is for English.
        size_t inner = s.find(' ', 1);
        if (!es && inner != std::string::npos && inner + 1 < s.size())
            out.push_back(entry(i, s) + ": a blank between words");
        if (s.front() == '-' || s.back() == '-' || s.find("--") != std::string::npos)
            out.push_back(entry(i, s) + ": hyphen at an end or doubled");
        // C2 B4 is the UTF-8 form of "´". The sign may stand inside or at the end of an English
        // entry, but not open it or appear twice in a row.
        if (!es && (s.find("\xC2\xB4") == 0 || s.find("\xC2\xB4\xC2\xB4") != std::string::npos))
            out.push_back(entry(i, s) + ": misplaced apostrophe sign");

        // Length comes from the decoded text, so accented letters count as one character each, as
        // in the limits.
        int len = static_cast<int>(u.size());
        if (len < rules.min_len)
            out.push_back(entry(i, s) + ": " + std::to_string(len) + " characters, shorter than " +
                          std::to_string(rules.min_len));
        if (len > rules.max_len)
            out.push_back(entry(i, s) + ": " + std::to_string(len) + " characters, longer than " +
                          std::to_string(rules.max_len));
        check_width(i, s, rules.max_width, large, out);
    }
    check_order(
        lines, [&](const std::string& s) { return word_key(s, rules.lang); }, "dictionary order",
        out);
    check_count(lines, rules.count, out);
    return out;
}

// --- topic and film-title banks ---

// Each bank's own characters: its letters beyond a to z and A to Z, its digits, its apostrophe
// sign and its punctuation. Anything else, though Latin-1 and shown by the fonts, is refused
// (a "ü" in a Spanish title, an "é" in an English one).
ListRules topic_rules(Lang lang) {
    // After the count come the longest entry (25 characters), the longest word (15), the widest
    // word and the extra characters. Plain letters and the blank are accepted by `forbidden`
    // without being listed, so just the additions belong in the string.
    if (lang == Lang::es) return {lang, 561, 25, 15, 270, U"ÁÉÍÓÚÑó0123456789´.-/"};
    return {lang, 438, 27, 14, 270, U"âé0123456789´.-/&"};
}

ListRules title_rules(Lang lang) {
    if (lang == Lang::es) return {lang, 614, 50, 15, 270, U"áéíóúñÁÚ0123456789,:.¿?¡!&-"};
    return {lang, 617, 58, 14, 270, U"0123456789½´`.:,-&!?"};
}

// Sort key of a topic or title, in three bands: blanks and punctuation by code point, capped at
// 1999, then digits from 2000, then letters from 3000. So "Alien 3" comes before "Aliens": after
// the same five letters a blank (32) meets an s (3018). Hyphens are skipped. Unlike in word_key, ñ
// has no slot of its own and sorts as n.
std::vector<int> list_key(std::string_view s) {
    std::vector<int> key;
    auto d = decode(s);
    if (!d) return key;
    for (char32_t c : *d) {
        if (c == '-') continue;
        if (char b = fold(c))
            key.push_back(3000 + (b - 'a'));
        else if (c >= '0' && c <= '9')
            key.push_back(2000 + static_cast<int>(c - '0'));
        else
            key.push_back(static_cast<int>(std::min<char32_t>(c, 1999)));  // blank, punctuation
    }
    return key;
}

namespace {

// Letters (folded) and digits only: what is left when case, accents, spaces and punctuation go.
std::string bare(const std::u32string& u) {
    // Gives the identity of a title for the duplicate checks: "Spider-Man" and "SPIDERMAN" both
    // become "spiderman". Word borders are lost, so use tokens where whole words matter.
    std::string out;
    for (char32_t c : u) {
        if (char b = fold(c))
            out += b;
        else if (c >= '0' && c <= '9')
            out += static_cast<char>(c);
    }
    return out;
}

// Returns the reason a character is refused, or nullopt if it may stand. The switch runs before
// the bank's own list, so a straight apostrophe or a typographic quote is refused even if a bank
// were to list it; of the cases there, just the grave accent asks `rules.allowed`. The Latin-1
// limit also comes before that list, so listing a character above U+00FF has no effect.
std::optional<std::string> forbidden(char32_t c, const ListRules& rules) {
    switch (c) {
        case 0x27:
            return "straight apostrophe (U+0027) not allowed, write \"´\" (U+00B4)";
        case '"':
            return "double quote (U+0022) not allowed";
        case '#':
            return "number sign \"#\" (U+0023) not allowed";
        case 0xA0:
            return "no-break space (U+00A0) not allowed";
        case 0xAD:
            return "soft hyphen (U+00AD) not allowed";
        case 0xAB:
        case 0xBB:
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2039:
        case 0x203A:
            return "typographic quote " + show_char(c) + " not allowed";
        case '`':
            if (rules.allowed.find(c) != std::u32string_view::npos) return std::nullopt;
            return "grave accent \"`\" (U+0060) not allowed here, write \"´\" (U+00B4)";
        default:
            break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "control character " + show_char(c);
    if (c > 0xFF) return "character " + show_char(c) + " is outside Latin-1";
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
    if (plain || rules.allowed.find(c) != std::u32string_view::npos) return std::nullopt;
    return "character " + show_char(c) + " is not among this bank's characters";
}

// ¿ ... ? and ¡ ... ! in Spanish: every closing mark has its opening one before it.
void check_pairs(size_t i, const std::string& s, const std::u32string& u,
                 std::vector<std::string>& out) {
    struct Pair {
        char32_t open, close;
        const char *open_s, *close_s;
    };
    for (Pair p : {Pair{0xBF, '?', "¿", "?"}, Pair{0xA1, '!', "¡", "!"}}) {
        // Number of opening marks still waiting for their closing one. A closing mark at depth 0
        // sets the flag and does not go negative, so a later opening mark cannot cancel it: "?¿"
        // gives both messages, one for the stray close and one for the unpaired opening.
        int depth = 0;
        bool stray_close = false;
        for (char32_t c : u) {
            if (c == p.open) ++depth;
            if (c == p.close) {
                if (depth == 0)
                    stray_close = true;
                else
                    --depth;
            }
        }
        if (stray_close)
            out.push_back(entry(i, s) + ": \"" + p.close_s + "\" without its opening \"" +
                          p.open_s + "\"");
        if (depth > 0)
            out.push_back(entry(i, s) + ": unpaired \"" + p.open_s + "\", no closing \"" +
                          p.close_s + "\"");
    }
}

// The common check behind topics and titles; what differs between the banks comes in through
// `rules`. As in check_words, single entries are tested first, then order, then count.
std::vector<std::string> check_list(std::span<const std::string> lines, const ListRules& rules,
                                    const MeasureFn& large) {
    std::vector<std::string> out;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& s = lines[i];
        auto d = decode(s);
        if (!d) {
            out.push_back(entry(i, s) + ": not valid UTF-8");
            continue;
        }
        check_blanks(i, s, out);
        if (s.empty()) continue;
        const std::u32string& u = *d;

        // Duplicates are looked for in the bare form, so near copies meet as well as exact ones.
        // The map keeps the first line with that form, and the text of that line then decides
        // which of the two messages applies.
        std::string b = bare(u);
        auto [it, fresh] = seen.emplace(b, i);
        if (!fresh) {
            const std::string& other = lines[it->second];
            if (other == s)
                out.push_back(entry(i, s) + ": repeats line " + std::to_string(it->second + 1));
            else
                out.push_back(entry(i, s) + ": same as " + entry(it->second, other) +
                              " when case, accents, spaces and punctuation are ignored");
        }

        std::vector<char32_t> bad;
        for (char32_t c : u) {
            auto why = forbidden(c, rules);
            if (why && std::find(bad.begin(), bad.end(), c) == bad.end()) {
                bad.push_back(c);
                out.push_back(entry(i, s) + ": " + *why);
            }
        }
        if (rules.lang == Lang::es) check_pairs(i, s, u, out);

        if (static_cast<int>(u.size()) > rules.max_entry)
            out.push_back(entry(i, s) + ": " + std::to_string(u.size()) +
                          " characters, longer than " + std::to_string(rules.max_entry));
        // Word length is counted with attached punctuation and inner hyphens, because words_of
        // cuts at blanks. It is a limit in characters, separate from the width limit below, which
        // depends on the font.
        for (auto w : words_of(s)) {
            size_t n = length(w);
            if (static_cast<int>(n) > rules.max_word)
                out.push_back(entry(i, s) + ": word \"" + std::string(w) + "\" has " +
                              std::to_string(n) + " characters, longer than " +
                              std::to_string(rules.max_word));
        }
        check_width(i, s, rules.max_width, large, out);
    }
    check_order(
        lines, [](const std::string& s) { return list_key(s); }, "alphabetical order", out);
    check_count(lines, rules.count, out);
    return out;
}

}  // namespace

// Topics and titles go through the same check_list; a rule meant for just one of the two has to be
// expressed in ListRules or be added here.
std::vector<std::string> check_topics(std::span<const std::string> lines, const ListRules& rules,
                                      const MeasureFn& large) {
    return check_list(lines, rules, large);
}

std::vector<std::string> check_titles(std::span<const std::string> lines, const ListRules& rules,
                                      const MeasureFn& large) {
    return check_list(lines, rules, large);
}

// --- rules texts ---

namespace {

constexpr std::array<std::string_view, kGames> kGameNames{"PICTIONARY", "DEFINER", "EIGHT WORDS",
                                                          "PASSWORD", "MOVIES"};

// `game` must be 1 to kGames: it indexes the names with no bounds test. The numbers from marker
// and the loop in check_rules keep to that range; a caller of check_rules_text has to do so
// itself.
std::string game_name(int game) {
    return "game " + std::to_string(game) + " (" + std::string(kGameNames[game - 1]) + ")";
}

// Accepts exactly two bytes, "@1" to "@5", so "@1 " with a blank is no marker. Zero means none,
// which lets callers test the result and keep the number in one condition.
int marker(std::string_view line) {
    if (line.size() == 2 && line[0] == '@' && line[1] >= '1' && line[1] <= '5')
        return line[1] - '0';
    return 0;
}

// Checks one text; `first_line` is the file line of its heading, or 0 when it has no file.
std::vector<std::string> check_text(int game, std::string_view text, Lang lang, const Panel& panel,
                                    const MeasureFn& small, size_t first_line) {
    std::vector<std::string> out;
    const std::string who = game_name(game);
    auto where = [&](size_t k, std::string_view line) {
        if (first_line) return who + " " + entry(first_line - 1 + k, line);
        return who + " text " + entry(k, line);
    };
    if (text.empty()) return {who + ": no text"};
    auto d = decode(text);
    if (!d) return {who + ": not valid UTF-8"};

    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n")
        out.push_back(who + ": does not end with a line break (CR LF)");
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Splits at the CR LF pair alone. A final pair therefore opens no empty last line, and a CR or
    // LF still found inside a line afterwards is one that stood alone, which is what the next loop
    // reports.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        if (line.find_first_of("\r\n") != std::string_view::npos)
            out.push_back(where(k, line) + ": line break that is not CR LF");
        if (line.find_first_not_of(' ') == std::string_view::npos)
            out.push_back(where(k, line) + ": blank line");
        // Stops at the first control character, so a line gives at most one such message. CR and
        // LF are passed over because the line break test above has already covered them.
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') {
                out.push_back(where(k, line) + ": control character " +
                              show_char(static_cast<unsigned char>(c)));
                break;
            }
    }
    const char* heading = lang == Lang::es ? "REGLAS" : "RULES";
    if (lines.empty() || lines[0] != heading)
        out.push_back(where(0, lines.empty() ? "" : lines[0]) + ": heading must be \"" + heading +
                      "\"");
    int paras = static_cast<int>(lines.size()) - 1;
    if (paras != paragraphs(game))
        out.push_back(who + ": " + std::to_string(paras) + " paragraphs, expects " +
                      std::to_string(paragraphs(game)));
    // Characters as the app holds them: each CR LF counts as two.
    size_t chars = d->size();
    if (chars < 220 || chars > 610)
        out.push_back(who + ": " + std::to_string(chars) + " characters, outside 220 to 610");

    // The text is laid out with the same measuring function that judges it, so wrapping and widths
    // agree. The lines counted below are these wrapped ones, not the paragraphs.
    std::vector<std::string> wrapped = wrap_text(text, panel.wrap, small);
    for (const auto& w : wrapped)
        if (small(w) > panel.wrap)
            out.push_back(who + ": wrapped line \"" + w + "\" is wider than " +
                          std::to_string(static_cast<int>(panel.wrap)));
    // Height where the wrapped text ends, one line_skip for each line. With a top of 100, a skip
    // of 20 and 10 lines it is 300; ending exactly at panel.bottom still passes.
    float end = panel.top + panel.line_skip * static_cast<float>(wrapped.size());
    if (end > panel.bottom)
        out.push_back(who + ": " + std::to_string(wrapped.size()) + " lines when wrapped to " +
                      std::to_string(static_cast<int>(panel.wrap)) +
                      ", ending at y = " + std::to_string(static_cast<int>(end)) + ", below " +
                      std::to_string(static_cast<int>(panel.bottom)));
    return out;
}

}  // namespace

// Expected number of paragraphs without the heading, or 0 for a number that is no game. The table
// follows the order of the game numbers, like kGameNames.
int paragraphs(int game) {
    static constexpr int kParagraphs[kGames] = {4, 3, 3, 5, 3};
    return game >= 1 && game <= kGames ? kParagraphs[game - 1] : 0;
}

// Builds each game's text from the lines after its marker, and ends each with CR LF, the form
// check_text demands, although the file itself ends its lines in LF. Lines before the first marker
// are dropped. A marker given again does not start the text afresh: its lines are appended to what
// the game already has.
std::array<std::string, kGames> parse_rules(std::span<const std::string> lines) {
    std::array<std::string, kGames> texts;
    int game = 0;
    for (const auto& line : lines) {
        if (int g = marker(line)) {
            game = g;
            continue;
        }
        if (game) texts[game - 1].append(line).append("\r\n");
    }
    return texts;
}

std::vector<std::string> check_rules(std::span<const std::string> lines, Lang lang,
                                     const Panel& panel, const MeasureFn& small) {
    std::vector<std::string> out;
    std::array<size_t, kGames> at{};  // file line of each game's marker, 0 if none
    int game = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (int g = marker(line)) {
            // `at` holds one-based lines so that 0 can mean "not seen". A second marker leaves the
            // first position in place and is reported with it.
            if (at[g - 1])
                out.push_back(entry(i, line) + ": " + game_name(g) +
                              " given twice, first at line " + std::to_string(at[g - 1]));
            else
                at[g - 1] = i + 1;
            game = g;
            continue;
        }
        // A line such as "@7" is reported here but does not end the current text: parse_rules
        // takes out exact markers alone, so the line also stays in the game's text and counts
        // there as a paragraph.
        if (!line.empty() && line[0] == '@')
            out.push_back(entry(i, line) + ": not a game marker (@1 to @5)");
        else if (!game)
            out.push_back(entry(i, line) + ": text before the first game marker");
    }
    // Texts as the app builds them: every line after a marker, up to the next one.
    std::array<std::string, kGames> texts = parse_rules(lines);
    for (int g = 1; g <= kGames; ++g) {
        if (!at[g - 1]) {
            out.push_back(game_name(g) + ": no text (no line \"@" + std::to_string(g) + "\")");
            continue;
        }
        auto more = check_text(g, texts[g - 1], lang, panel, small, at[g - 1] + 1);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// For a text already in memory. The final 0 tells check_text that there is no file, so messages
// give places within the text.
std::vector<std::string> check_rules_text(int game, std::string_view text, Lang lang,
                                          const Panel& panel, const MeasureFn& small) {
    return check_text(game, text, lang, panel, small, 0);
}

// --- how the banks play ---

namespace {

// Lower case for Latin-1 letters; everything else as it is.
std::u32string lower(std::u32string u) {
    // In Latin-1 a small letter lies 0x20 above its capital. U+00D7 is left out because adding
    // 0x20 would turn the multiplication sign into the division sign, and U+00DF is already a
    // small letter.
    for (char32_t& c : u)
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
    return u;
}

std::string encode(const std::u32string& u) {
    std::string s;
    for (char32_t c : u) s += encode(c);
    return s;
}

// Drops blanks alone, not tabs. The result is a view into the argument, so a temporary string must
// not be trimmed and kept. Text of blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Lower case, accents kept, blanks at the ends dropped, and every apostrophe sign the banks
// may hold taken as one: how refused forms compare.
std::string folded_case(std::string_view s) {
    // " Can't " and "can`t" both become "can´t". Accents still separate words, so "papa" and
    // "papá" stay different here while `bare` makes them one. Bytes that do not decode are
    // compared as they are, with the blanks at the ends dropped.
    auto d = decode(trim(s));
    if (!d) return std::string(trim(s));
    std::u32string u = lower(*d);
    for (char32_t& c : u)
        if (c == '`' || c == 0x27) c = 0xB4;
    return encode(u);
}

// The words of a text as runs of letters (base letters, lower case) and digits; anything else,
// blanks, hyphens, apostrophes and punctuation, separates them.
std::vector<std::string> tokens(std::string_view s) {
    // "Spider-Man 2" gives "spider", "man", "2", and "Capítulo" gives "capitulo". That is why the
    // word tables compared with tokens are written in lower case and without accents.
    std::vector<std::string> out;
    auto d = decode(s);
    if (!d) return out;
    std::string cur;
    for (char32_t c : *d) {
        char b = fold(c);
        if (!b && c >= '0' && c <= '9') b = static_cast<char>(c);
        if (b) {
            cur += b;
        } else if (!cur.empty()) {
            out.push_back(std::move(cur));
            cur.clear();
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Does `words` hold `part` as consecutive whole words?
bool holds(const std::vector<std::string>& words, const std::vector<std::string>& part) {
    // An empty part is refused explicitly: std::search finds an empty pattern in everything, so a
    // name without letters or digits would link every title. Comparing whole words keeps "star"
    // from matching "starship".
    if (part.empty() || part.size() > words.size()) return false;
    return std::search(words.begin(), words.end(), part.begin(), part.end()) != words.end();
}

// Accepts a run of digits of any length and the Roman numerals from ii to xii; a lone "i" is not
// in the table. Pass a non-empty word, since all_of is true for an empty one.
bool sequel_number(std::string_view w) {
    static constexpr std::string_view kRoman[] = {"ii",   "iii", "iv", "v",  "vi", "vii",
                                                  "viii", "ix",  "x",  "xi", "xii"};
    if (std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    return std::find(std::begin(kRoman), std::end(kRoman), w) != std::end(kRoman);
}

// Union-find over the indices of distinct entries.
struct Groups {
    // Parent of each node; a root is its own parent. The constructor makes every node a group of
    // one, so the size must be known before the first join.
    std::vector<size_t> up;
    explicit Groups(size_t n) : up(n) {
        for (size_t k = 0; k < n; ++k) up[k] = k;
    }
    // Halves the path on the way up: each visited node is pointed at its grandparent, so later
    // lookups are short. It therefore changes `up` even when just asked for a root. Two nodes are
    // in one group exactly when their roots are equal.
    size_t root(size_t k) {
        while (up[k] != k) k = up[k] = up[up[k]];
        return k;
    }
    void join(size_t a, size_t b) { up[root(a)] = root(b); }
};

std::string members(std::span<const std::string> lines, const std::vector<size_t>& at) {
    std::string s;
    for (size_t k : at) s += (s.empty() ? "" : ", ") + entry(k, lines[k]);
    return s;
}

}  // namespace

// Reads a side list: one item a line, with an optional note after a tab; empty lines and lines
// starting with "#" are skipped. An item that is empty or has a blank at an end is reported and
// left out, so returned texts are non-empty. A repeated item or an empty note is reported too, but
// the item is still returned.
std::vector<Listed> parse_list(std::span<const std::string> lines,
                               std::vector<std::string>& problems) {
    std::vector<Listed> out;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& s = lines[i];
        if (s.empty() || s[0] == '#') continue;
        size_t tab = s.find('\t');
        std::string text = s.substr(0, tab);
        std::string note = tab == std::string::npos ? "" : s.substr(tab + 1);
        if (text.empty() || trim(text) != text) {
            problems.push_back(entry(i, s) + ": item empty or with a blank at an end");
            continue;
        }
        if (tab != std::string::npos && trim(note).empty())
            problems.push_back(entry(i, s) + ": a tab but no note after it");
        auto [it, fresh] = seen.emplace(folded_case(text), i);
        if (!fresh)
            problems.push_back(entry(i, s) + ": item repeats line " +
                               std::to_string(it->second + 1));
        out.push_back({std::move(text), std::string(trim(note))});
    }
    return out;
}

// The whole entry must match a refused form once both are folded; a form inside a longer entry is
// not found. The map holds pointers into `refused`, which stays alive for the call, and of
// repeated forms the first one counts.
std::vector<std::string> check_refused(std::span<const std::string> lines,
                                       std::span<const Listed> refused) {
    std::map<std::string, const Listed*> forms;
    for (const Listed& r : refused) forms.emplace(folded_case(r.text), &r);
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto it = forms.find(folded_case(lines[i]));
        if (it == forms.end()) continue;
        const Listed& r = *it->second;
        out.push_back(entry(i, lines[i]) + ": refused form \"" + r.text + "\"" +
                      (r.note.empty() ? "" : " (" + r.note + ")"));
    }
    return out;
}

// The list has two kinds of item: "=entry" exempts a whole bank entry, and other items are a
// British word with its American form in the note. Words are matched by their start plus a known
// ending: with "colour" and "color" listed, "colours" leaves "s" and the message offers "colors".
std::vector<std::string> check_british(std::span<const std::string> lines,
                                       std::span<const Listed> pairs) {
    static constexpr std::string_view kEndings[] = {"", "s", "es", "ed", "ing", "er", "ers", "ful"};
    std::vector<std::string> kept;
    std::map<std::string, std::string> british;  // British word -> American word
    for (const Listed& p : pairs) {
        if (p.text[0] == '=')
            kept.push_back(folded_case(std::string_view(p.text).substr(1)));
        else
            british.emplace(folded_case(p.text), p.note);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::find(kept.begin(), kept.end(), folded_case(lines[i])) != kept.end()) continue;
        for (const std::string& w : tokens(lines[i])) {
            for (const auto& [gb, us] : british) {
                if (w.size() < gb.size() || w.compare(0, gb.size(), gb) != 0) continue;
                std::string_view end = std::string_view(w).substr(gb.size());
                // Restricting the rest to these endings keeps out words that merely begin with the
                // same letters. The empty ending stands for the word itself.
                if (std::find(std::begin(kEndings), std::end(kEndings), end) == std::end(kEndings))
                    continue;
                out.push_back(entry(i, lines[i]) + ": British spelling \"" + w + "\", American \"" +
                              us + std::string(end) + "\"");
                break;  // one message a word, though "pyjama" and "pyjamas" both fit
            }
        }
    }
    return out;
}

std::vector<std::string> check_articles(std::span<const std::string> lines, Lang lang) {
    static const std::vector<std::string> kEs{"el", "la", "los", "las", "un", "una"};
    static const std::vector<std::string> kEn{"the", "a", "an"};
    const auto& articles = lang == Lang::es ? kEs : kEn;
    std::map<std::string, size_t> seen_bare, seen_key;
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto d = decode(lines[i]);
        // Entries that agree in the bare form are skipped after the first, because check_list
        // already reports them. What remains are pairs that differ by more than case, accents,
        // spaces or punctuation.
        if (!d || !seen_bare.emplace(bare(*d), i).second) continue;  // repeats count once
        std::vector<std::string> w = tokens(lines[i]);
        // An article is dropped only if another word follows, so an entry that is just "The" keeps
        // its key. "The Mask" and "Mask" both get the key "mask" and meet in seen_key.
        if (w.size() >= 2 && std::find(articles.begin(), articles.end(), w[0]) != articles.end())
            w.erase(w.begin());
        auto [it, fresh] = seen_key.emplace(joined(w), i);
        if (!fresh)
            out.push_back(entry(i, lines[i]) + ": same as " + entry(it->second, lines[it->second]) +
                          " but for a leading article");
    }
    return out;
}

// Key under which titles count as one series: the words before a colon, or else the title without
// its closing number. "Robot IV" and "Robot Part 2" both give "robot", while a one-word title such
// as "1984" stays whole. A number before the colon is kept here, which charade_key does
// differently.
std::string series_key(std::string_view title) {
    title = trim(title);
    size_t colon = title.find(':');
    if (colon != std::string_view::npos && colon > 0) return joined(tokens(title.substr(0, colon)));
    std::vector<std::string> w = tokens(title);
    if (w.size() >= 2 && sequel_number(w.back())) {
        w.pop_back();
        // "Part II", "Parte 2": the word before the number goes with it.
        if (w.size() >= 2 && (w.back() == "part" || w.back() == "parte")) w.pop_back();
    }
    return joined(w);
}

// Finds groups with too many titles by linking titles to label nodes and then taking connected
// groups. A title that belongs to two series joins both: three titles under one label and two
// under another, with one in common, count as a single group of four.
std::vector<std::string> check_franchises(std::span<const std::string> lines,
                                          std::span<const Listed> series,
                                          std::span<const Listed> universes) {
    // Distinct titles: a title held twice, or with a blank at an end, counts once.
    std::vector<size_t> first;  // line of each distinct title
    // Maps a bare title to its number in `first`, not to its line. Below, t counts distinct titles
    // and first[t] leads back to the bank's line.
    std::map<std::string, size_t> distinct;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto d = decode(lines[i]);
        std::string b = d ? bare(*d) : lines[i];
        if (distinct.emplace(b, first.size()).second) first.push_back(i);
    }
    const size_t n = first.size();
    // Nodes 0..n-1 are the titles; every series label gets a node after them.
    std::map<std::string, size_t> label_node;
    std::vector<std::string> label_of;
    // Gives a label its node, made on first use and numbered from n up, so label_of[k] always
    // belongs to node n + k. The loop that collects the names of a group relies on this.
    auto node = [&](const std::string& label) {
        auto [it, fresh] = label_node.emplace(label, n + label_of.size());
        if (fresh) label_of.push_back(label);
        return it->second;
    };
    // Links are gathered first and joined later, because the size of Groups depends on how many
    // labels the loops below create.
    std::vector<std::pair<size_t, size_t>> links;
    std::map<std::string, std::vector<size_t>> by_key;
    std::vector<std::vector<std::string>> words(n);
    for (size_t t = 0; t < n; ++t) {
        words[t] = tokens(lines[first[t]]);
        by_key[series_key(lines[first[t]])].push_back(t);
    }
    for (const Listed& s : series) {
        // Without a note, the item is a series name and takes in titles that hold it as
        // consecutive whole words. With a note, the item is one title, looked up in its bare form,
        // and the note names its series; a title the bank does not hold is passed over.
        if (s.note.empty()) {
            std::vector<std::string> name = tokens(s.text);
            size_t label = node(s.text);
            for (size_t t = 0; t < n; ++t)
                if (holds(words[t], name)) links.emplace_back(t, label);
        } else {
            auto d = decode(s.text);
            auto it = distinct.find(d ? bare(*d) : s.text);
            if (it != distinct.end()) links.emplace_back(it->second, node(s.note));
        }
    }
    // Titles that share a series key are linked without any list entry. The key is put in quotes,
    // which keeps such a label apart from a listed name of the same spelling and shows it as
    // derived in the message.
    for (const auto& [key, titles] : by_key)
        if (titles.size() > 1)
            for (size_t t : titles) links.emplace_back(t, node("\"" + key + "\""));
    for (const Listed& u : universes) {
        std::vector<std::string> name = tokens(u.text);
        for (size_t t = 0; t < n; ++t)
            if (holds(words[t], name))
                links.emplace_back(t, node(u.note.empty() ? u.text : u.note));
    }

    // Created once all labels exist. Adding a label after this point would give a node outside
    // `up`.
    Groups g(n + label_of.size());
    for (auto [t, label] : links) g.join(t, label);
    std::map<size_t, std::vector<size_t>> members_of;  // root -> lines of its titles
    for (size_t t = 0; t < n; ++t) members_of[g.root(t)].push_back(first[t]);
    std::vector<std::string> out;
    for (const auto& [root, at] : members_of) {
        if (static_cast<int>(at.size()) <= kMaxPerSeries) continue;
        std::string names;
        for (size_t k = 0; k < label_of.size(); ++k)
            if (g.root(n + k) == root) names += (names.empty() ? "" : " / ") + label_of[k];
        out.push_back("series " + names + ": " + std::to_string(at.size()) + " titles, more than " +
                      std::to_string(kMaxPerSeries) + ": " + members(lines, at));
    }
    return out;
}

namespace {

// Extends sequel_number with the Spanish and English words for 2 to 13. "One" and "uno" are not
// among them, so a title that ends in either keeps the word.
bool number_word(std::string_view w) {
    static constexpr std::string_view kWords[] = {
        "dos",  "tres",  "cuatro", "cinco", "seis", "siete",  "ocho",   "nueve",
        "diez", "once",  "doce",   "trece", "two",  "three",  "four",   "five",
        "six",  "seven", "eight",  "nine",  "ten",  "eleven", "twelve", "thirteen"};
    return sequel_number(w) ||
           std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

bool part_word(std::string_view w) {
    static constexpr std::string_view kWords[] = {
        "part", "parte", "chapter", "capitulo", "volume", "volumen", "vol", "episode", "episodio"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

// Words that, put after a title, name its sequel.
bool sequel_word(std::string_view w) {
    static constexpr std::string_view kWords[] = {
        "returns",       "rises",  "reloaded", "revolutions", "resurrection",
        "resurrections", "reborn", "begins",   "forever",     "vuelve",
        "regresa",       "renace", "resurge",  "contraataca"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

// Drops a number at the end, with the "Part" or "Capítulo" before it; true if there was one.
bool drop_number(std::vector<std::string>& w) {
    // At least one word must stay, so a title that is just a number is not emptied. {"robot",
    // "part", "2"} becomes {"robot"}, while {"part", "2"} becomes {"part"}, because the part word
    // is dropped only when another word stands before it.
    if (w.size() < 2 || !number_word(w.back())) return false;
    w.pop_back();
    if (w.size() >= 2 && part_word(w.back())) w.pop_back();
    return true;
}

// Where a subtitle starts: after a colon, a comma and blank, a dash between blanks, or a full
// stop and blank that ends a number or a word (not an abbreviation such as "Mr." or "P.D.").
// Returns the end of the head and the start of the subtitle, or nullopt.
std::optional<std::pair<size_t, size_t>> subtitle_at(std::string_view t) {
    // The earliest separator wins, whatever its kind. A comma or a stop with no blank after it
    // does not split, so "3,10" stays whole.
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] == ':') return std::pair{k, k + 1};
        if (t.compare(k, 2, ", ") == 0) return std::pair{k, k + 2};
        if (t.compare(k, 3, " - ") == 0) return std::pair{k, k + 3};
        // A full stop needs more evidence than the other signs. The word before it must be digits
        // or have four letters or more: "Mr. " has two and the scan goes on, while "Robot 2. "
        // splits after the 2.
        if (t.compare(k, 2, ". ") == 0 && k > 0 && t[k - 1] != '.' && t[k - 1] != ' ') {
            std::vector<std::string> before = tokens(t.substr(0, k));
            if (before.empty()) continue;
            const std::string& last = before.back();
            bool digits =
                std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits || last.size() >= 4) return std::pair{k, k + 2};
        }
    }
    return std::nullopt;
}

}  // namespace

// Key under which two titles are the same thing to act out. "Robot 3: Returns" loses the subtitle
// and then the number and gives "robot". A subtitle of more than kMaxSubtitleWords words makes the
// title its own charade, so the whole of it becomes the key, unless the subtitle is merely a
// number.
std::string charade_key(std::string_view title) {
    title = trim(title);
    if (auto at = subtitle_at(title)) {
        std::vector<std::string> head = tokens(title.substr(0, at->first));
        std::string_view sub = trim(title.substr(at->second));
        std::vector<std::string> sub_words = tokens(sub);
        drop_number(head);
        // "Volumen 1", "Parte dos": a number after the colon, the same charade.
        bool numbered =
            !sub_words.empty() && number_word(sub_words.back()) &&
            (sub_words.size() == 1 || (sub_words.size() == 2 && part_word(sub_words[0])));
        bool short_sub = static_cast<int>(words_of(sub).size()) <= kMaxSubtitleWords;
        // An empty head means the separator stood before any letter or digit; using it would put
        // unrelated titles together under an empty key, so the whole title is used.
        if (!head.empty() && (numbered || short_sub)) return joined(head);
        return joined(tokens(title));
    }
    std::vector<std::string> w = tokens(title);
    // A sequel word is looked for only if no number was dropped, so one ending goes at most.
    // "Robot Returns" gives "robot", and "Returns" alone stays as it is.
    if (!drop_number(w) && w.size() >= 2 && sequel_word(w.back())) w.pop_back();
    return joined(w);
}

// Entries in `kept` are compared in folded form and take no part at all: they are neither reported
// nor used as the title that others repeat. Exact and near duplicates count once, so they do not
// look like sequels.
std::vector<std::string> check_sequels(std::span<const std::string> lines,
                                       std::span<const Listed> kept) {
    std::vector<std::string> alone;
    for (const Listed& k : kept) alone.push_back(folded_case(k.text));
    std::map<std::string, bool> distinct;
    std::map<std::string, std::vector<size_t>> by_key;  // in the bank's order
    // Keys in the order the bank first shows them. The messages follow this list, as the map would
    // give them alphabetically.
    std::vector<std::string> keys;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto d = decode(lines[i]);
        if (!distinct.emplace(d ? bare(*d) : lines[i], true).second) continue;
        if (std::find(alone.begin(), alone.end(), folded_case(lines[i])) != alone.end()) continue;
        std::string key = charade_key(lines[i]);
        auto& at = by_key[key];
        if (at.empty()) keys.push_back(key);
        at.push_back(i);
    }
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        const std::vector<size_t>& at = by_key[key];
        if (at.size() < 2) continue;
        // The title itself, where the bank holds it, is the one the others repeat.
        size_t first = at[0];
        // An entry whose own words equal the key had nothing removed, so it is the plain title. If
        // the bank has none, the first entry of the group is the reference. The others get one
        // message each.
        for (size_t i : at)
            if (joined(tokens(lines[i])) == key) {
                first = i;
                break;
            }
        for (size_t i : at)
            if (i != first)
                out.push_back(entry(i, lines[i]) + ": the same charade as " +
                              entry(first, lines[first]) +
                              " (the same title with a number, a part, a short subtitle or a "
                              "sequel word)");
    }
    return out;
}

namespace {

// The vowels without their acute accent, as a Spanish plural writes "camión": "camiones".
std::string without_acute(std::string_view s) {
    auto d = decode(s);
    if (!d) return std::string(s);
    for (char32_t& c : *d)
        if (c == 0xE1 || c == 0xE9 || c == 0xED || c == 0xF3 || c == 0xFA) c = fold(c);
    return encode(*d);
}

// An entry equal to `form`, or to `form` with a plural ending.
bool is_form(const std::string& entry_folded, const std::string& form) {
    // Both arguments must already be folded. For the form "camión", "camiones" fits through the
    // last comparison, where the accent is dropped before "es" is added. The match covers the
    // whole entry, not a word inside it.
    return entry_folded == form || entry_folded == form + "s" || entry_folded == form + "es" ||
           entry_folded == without_acute(form) + "es";
}

// Members of a synonym group, separated by commas and folded for is_form. Empty members, as from a
// doubled or final comma, are skipped; an empty one would match entries such as "s".
std::vector<std::string> split_group(std::string_view text) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p <= text.size()) {
        size_t q = text.find(',', p);
        if (q == std::string_view::npos) q = text.size();
        std::string_view m = trim(text.substr(p, q - p));
        if (!m.empty()) out.push_back(folded_case(m));
        p = q + 1;
    }
    return out;
}

}  // namespace

// The list holds three kinds of item: "-ending", "=entry" to exempt an entry from the endings, and
// plain words. A lone "-" or "=" counts as a plain word. Plain words are tested first, so "=" does
// not rescue an entry that is itself listed as abstract.
std::vector<std::string> check_abstract(std::span<const std::string> lines,
                                        std::span<const Listed> abstract) {
    std::map<std::string, const Listed*> forms, endings;
    std::vector<std::string> kept;
    for (const Listed& a : abstract) {
        std::string f = folded_case(a.text);
        if (f.size() > 1 && f[0] == '-')
            endings.emplace(f.substr(1), &a);
        else if (f.size() > 1 && f[0] == '=')
            kept.push_back(f.substr(1));
        else
            forms.emplace(f, &a);
    }
    auto kind = [](const Listed& item) {
        return item.note.empty() ? std::string("an abstract word") : item.note;
    };
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string f = folded_case(lines[i]);
        const Listed* word = nullptr;
        for (const auto& [form, item] : forms)
            if (is_form(f, form)) {
                word = item;
                break;
            }
        if (word) {
            out.push_back(entry(i, lines[i]) + ": cannot be drawn, \"" + word->text + "\" is " +
                          kind(*word));
            continue;
        }
        if (std::find(kept.begin(), kept.end(), f) != kept.end()) continue;
        for (const auto& [end, item] : endings) {
            // The size test comes first because the subtraction after it is unsigned. The entry
            // must also have three characters more than the ending: with "-dad", "edad" has 4
            // where 7 would be needed and 3 + 3 = 6 is the least, so it passes. compare returns
            // non-zero when the end differs.
            if (f.size() < end.size() || length(f) < length(end) + 3 ||
                f.compare(f.size() - end.size(), end.size(), end))
                continue;
            out.push_back(entry(i, lines[i]) + ": cannot be drawn, it ends in \"" + item->text +
                          "\", " + kind(*item));
            break;
        }
    }
    return out;
}

std::vector<std::string> check_synonyms(std::span<const std::string> lines,
                                        std::span<const Listed> groups) {
    std::vector<std::string> folded;
    for (const std::string& l : lines) folded.push_back(folded_case(l));
    std::vector<std::string> out;
    for (const Listed& g : groups) {
        std::vector<std::string> group = split_group(g.text);
        std::vector<size_t> at;      // entries that are members
        // Runs parallel to `at`. An entry is counted under the first member it fits, so it never
        // adds two kinds.
        std::vector<size_t> member;  // which member each is
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t m = 0; m < group.size(); ++m)
                if (is_form(folded[i], group[m])) {
                    at.push_back(i);
                    member.push_back(m);
                    break;
                }
        std::vector<size_t> kinds = member;
        std::sort(kinds.begin(), kinds.end());
        // Counts different members, not entries. With the group "coche, auto", a bank holding
        // "coche" and "coches" has one kind and passes; "coche" and "auto" make two and are
        // reported.
        if (std::unique(kinds.begin(), kinds.end()) - kinds.begin() < 2) continue;
        out.push_back("synonyms \"" + g.text +
                      "\", a bank holds one of them: " + members(lines, at));
    }
    return out;
}

namespace {

// One Snowball stemmer for a run of entries.
class Stemmer {
  public:
    // sb_stemmer_new returns null if it cannot make the stemmer. The constructor keeps that null,
    // and stem throws when it needs it.
    explicit Stemmer(Lang lang)
        : s_(sb_stemmer_new(lang == Lang::es ? "spanish" : "english", "UTF_8")) {}
    ~Stemmer() {
        if (s_) sb_stemmer_delete(s_);
    }
    // The object owns its stemmer and deletes it, so a copy would delete it a second time.
    Stemmer(const Stemmer&) = delete;
    Stemmer& operator=(const Stemmer&) = delete;

    std::string stem(std::string_view entry) {
        auto d = decode(trim(entry));
        if (!d) return std::string(entry);
        std::u32string u = lower(*d);
        // Drops a possessive before stemming, so "baker´s" is treated as "baker". The size test
        // makes sure something is left.
        if (u.size() > 2 && u.substr(u.size() - 2) == U"\u00B4s") u.resize(u.size() - 2);
        std::string word = encode(u);
        if (!s_) throw std::runtime_error("no Snowball stemmer");
        // The result is memory of the stemmer, overwritten by the next call, so it is copied into
        // a string at once. sb_stemmer_length refers to the latest stem and must be read after it.
        // A null result means that memory ran out.
        const sb_symbol* out = sb_stemmer_stem(s_, reinterpret_cast<const sb_symbol*>(word.data()),
                                               static_cast<int>(word.size()));
        if (!out) throw std::bad_alloc();
        return {reinterpret_cast<const char*>(out), static_cast<size_t>(sb_stemmer_length(s_))};
    }

  private:
    sb_stemmer* s_;
};

}  // namespace

// Sets up a stemmer for a single entry. Over a whole bank, keep one Stemmer instead, as
// check_families does.
std::string family_stem(std::string_view entry, Lang lang) {
    return Stemmer(lang).stem(entry);
}

namespace {

// How entries compare for a shared base: base letters in lower case, a possessive dropped,
// blanks and hyphens kept as part marks.
std::string base_form(std::string_view entry) {
    // "Salt cellar" and "salt-cellar" both give "salt-cellar". Digits and other signs vanish
    // without leaving a mark, so "o´clock" becomes "oclock" and is a single part to parts_of.
    auto d = decode(trim(entry));
    if (!d) return std::string(entry);
    std::u32string u = lower(*d);
    if (u.size() > 2 && u.substr(u.size() - 2) == U"\u00B4s") u.resize(u.size() - 2);
    std::string out;
    for (char32_t c : u) {
        if (c == ' ' || c == '-')
            out += '-';
        else if (char b = fold(c))
            out += b;
    }
    return out;
}

}  // namespace

namespace {

// Snowball keeps apart some members of a family that players see at once as one: it leaves
// the -oso of "nervioso" when the root is short, and the agent and place endings of "baker"
// and "bakery". So two stems also meet when one is the other plus one of these endings and
// the shorter keeps at least kMinRoot letters (an English stem's final "e" set aside, as in
// "bake"). The endings are few and the root long enough that chance likenesses stay rare.
struct Derivation {
    size_t min_root;
    std::vector<std::string> endings;
};

const Derivation& derivation(Lang lang) {
    // The endings are written as they look after stemming, so "eri" stands for "-ery": "bakery"
    // has the stem "bakeri". They are compared with stems, not with the entries.
    static const Derivation es{4, {"os", "ism", "ist", "er", "eri"}};
    static const Derivation en{3, {"er", "eri", "ist", "ism"}};
    return lang == Lang::es ? es : en;
}

std::string base_of(std::string stem, Lang lang) {
    // The stem "bake" becomes "bak", and then "baker" is "bak" plus "er" with the three letters
    // the English rule asks for. Stems of three letters or fewer keep their "e".
    if (lang == Lang::en && stem.size() > 3 && stem.back() == 'e') stem.pop_back();
    return stem;
}

// Spanish makes nouns of nouns with endings that Snowball keeps ("muro", "mural", "muralla";
// "vela", "velero", "veleta"): an entry that is another's stem, of kMinBase letters or more,
// and one of these endings (with a plural ending or not) is of its family too.
constexpr std::string_view kEsNounEndings[] = {"al",   "alla", "ero", "era", "eria", "ito", "ita",
                                               "illo", "illa", "eta", "ete", "ario", "on"};

constexpr std::string_view kPlurals[] = {"", "s", "es"};

// Those endings, each also with a plural ending.
const Derivation& es_nouns() {
    // Built once, on first use: 13 endings with 3 plural forms give 39. They carry no accents
    // because they are matched against base_form, so "on" also covers "-ón".
    static const Derivation d = [] {
        Derivation x{static_cast<size_t>(kMinBase), {}};
        for (std::string_view e : kEsNounEndings)
            for (std::string_view p : kPlurals) x.endings.push_back(std::string(e).append(p));
        return x;
    }();
    return d;
}

// True when `other` is exactly `root` plus one listed ending. It has a direction, so callers must
// try both orders of a pair, and equal strings give false.
bool derived(const std::string& root, const std::string& other, const Derivation& d) {
    if (root.size() < d.min_root || other.size() <= root.size()) return false;
    if (other.compare(0, root.size(), root) != 0) return false;
    std::string_view end = std::string_view(other).substr(root.size());
    return std::find(d.endings.begin(), d.endings.end(), end) != d.endings.end();
}

}  // namespace

std::vector<std::string> check_families(std::span<const std::string> lines, Lang lang,
                                        std::span<const Listed> exceptions) {
    std::vector<std::string> alone;
    for (const Listed& e : exceptions) alone.push_back(folded_case(e.text));
    // at, stems, bases, forms and later stem_forms run in parallel: position k is the same entry
    // in each. Groups works on these positions, and at[k] leads back to the bank's line.
    std::vector<size_t> at;  // lines that take part
    std::vector<std::string> stems, bases, forms;
    std::map<std::string, bool> seen;
    Stemmer stemmer(lang);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string f = folded_case(lines[i]);
        if (!seen.emplace(f, true).second) continue;
        if (std::find(alone.begin(), alone.end(), f) != alone.end()) continue;
        at.push_back(i);
        stems.push_back(stemmer.stem(lines[i]));
        bases.push_back(base_of(stems.back(), lang));
        forms.push_back(base_form(lines[i]));
    }
    const Derivation& d = derivation(lang);
    std::vector<std::string> stem_forms;
    // Stems keep their accents, while `forms` does not. They are folded the same way here so that
    // the Spanish noun test compares like with like.
    for (const std::string& st : stems) stem_forms.push_back(base_form(st));
    Groups g(at.size());
    std::map<std::string, size_t> by_stem;
    for (size_t k = 0; k < at.size(); ++k) {
        auto [it, fresh] = by_stem.emplace(stems[k], k);
        if (!fresh) g.join(k, it->second);
    }
    // Tries every ordered pair, because derived has a direction; the work grows with the square of
    // the bank's size. Joins chain: if a meets b and b meets c, all three are one family, even if
    // a and c have nothing in common by this test.
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = 0; b < at.size(); ++b)
            if (a != b && (derived(bases[a], bases[b], d) ||
                           (lang == Lang::es && derived(stem_forms[a], forms[b], es_nouns()))))
                g.join(a, b);
    std::map<size_t, std::vector<size_t>> families;
    for (size_t k = 0; k < at.size(); ++k) families[g.root(k)].push_back(at[k]);
    std::vector<std::string> out;
    for (const auto& [root, members_at] : families)
        if (static_cast<int>(members_at.size()) > kMaxPerFamily)
            out.push_back("word family of " + std::to_string(members_at.size()) +
                          " members, more than " + std::to_string(kMaxPerFamily) + ": " +
                          members(lines, members_at));
    return out;
}

namespace {

std::vector<std::string> parts_of(const std::string& form) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p <= form.size()) {
        size_t q = form.find('-', p);
        if (q == std::string::npos) q = form.size();
        if (q > p) out.push_back(form.substr(p, q - p));
        p = q + 1;
    }
    return out;
}

}  // namespace

// Takes the words of a dictionary file for check_bases. A line is cut at a slash, tab, blank or
// CR, so "word/AB" gives "word". Words with a capital are left out, and the rest are reduced with
// base_form to match the bank's forms.
std::vector<std::string> dictionary_words(std::string_view dic) {
    std::vector<std::string> out;
    bool first = true;  // the first line holds the word count
    size_t p = 0;
    while (p < dic.size()) {
        size_t q = dic.find('\n', p);
        if (q == std::string_view::npos) q = dic.size();
        std::string_view line = dic.substr(p, q - p);
        p = q + 1;
        if (first) {
            first = false;
            continue;
        }
        std::string_view w = line.substr(0, line.find_first_of("/\t \r"));
        if (w.empty()) continue;
        auto d = decode(w);
        if (!d || lower(*d) != *d) continue;
        out.push_back(base_form(w));
    }
    // Sorting is part of the contract: check_bases uses binary_search on this list.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Reports bases that too many entries build on, such as a word together with its compounds.
// `words` must be sorted and in base_form. Exempt entries are left out both as bases and as
// members.
std::vector<std::string> check_bases(std::span<const std::string> lines, Lang lang,
                                     std::span<const Listed> exceptions,
                                     const std::vector<std::string>& words) {
    std::vector<std::string> alone;
    for (const Listed& e : exceptions) alone.push_back(folded_case(e.text));
    std::vector<size_t> at;
    std::vector<std::string> forms;
    std::map<std::string, bool> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string f = folded_case(lines[i]);
        if (!seen.emplace(f, true).second) continue;
        if (std::find(alone.begin(), alone.end(), f) != alone.end()) continue;
        at.push_back(i);
        forms.push_back(base_form(lines[i]));
    }
    // A sorted copy for lookups. `forms` itself must keep its order, since it runs parallel to
    // `at`.
    std::vector<std::string> bank(forms);
    std::sort(bank.begin(), bank.end());
    auto in_bank = [&](const std::string& w, size_t min) {
        return w.size() >= min && std::binary_search(bank.begin(), bank.end(), w);
    };
    auto in_words = [&](const std::string& w, size_t min) {
        return w.size() >= min && std::binary_search(words.begin(), words.end(), w);
    };
    const bool es = lang == Lang::es;
    // The word after a base: English closes up any two words ("fire" + "fly"); Spanish nouns
    // join others rarely, and then long ones ("arco" + "iris", "hierba" + "buena").
    auto after = [&](const std::string& base, std::string_view r) {
        if (es && base.size() < 4) return false;
        // The rest is tried whole and then without "s" or "es": for "fire" in "fireworks", "works"
        // can also be looked up as "work". The size test keeps the word from becoming empty.
        // Dictionary words must be a letter longer than bank words, which makes chance matches
        // rarer.
        for (std::string_view end : kPlurals) {
            if (r.size() <= end.size() || r.substr(r.size() - end.size()) != end) continue;
            std::string w(r.substr(0, r.size() - end.size()));
            if (in_bank(w, es ? 4 : 3) || in_words(w, es ? 5 : 4)) return true;
        }
        return false;
    };
    // The word before a base: in Spanish mostly a verb ("saca" + "corchos", "gira" + "sol").
    auto before = [&](std::string_view l) {
        std::string w(l);
        // The added "r" turns a verb form into its infinitive: "saca" is looked up as "sacar" and
        // "gira" as "girar". Without it the dictionary would have to list the conjugated forms.
        if (es) return in_bank(w, 4) || (w.size() >= 3 && in_words(w + "r", 4));
        return in_bank(w, 3) || in_words(w, 4);
    };
    auto holds_base = [&](const std::string& base, const std::string& other) {
        if (other == base || other.find(base) == std::string::npos) return false;
        std::vector<std::string> parts = parts_of(other);
        for (std::string_view end : kPlurals) {
            std::string b = base + std::string(end);
            // If the entry has several parts, one part must equal the base or its plural; a base
            // inside a longer part does not count. The closed-up tests below are for entries of
            // one part.
            if (parts.size() > 1) {
                if (std::find(parts.begin(), parts.end(), b) != parts.end()) return true;
                continue;
            }
            if (other == b) return true;
            // Keeps the subtraction two lines below from wrapping and makes sure some letters are
            // left beside the base for `after` or `before` to judge.
            if (other.size() <= b.size()) continue;
            std::string_view o(other);
            if (o.substr(0, b.size()) == b && after(base, o.substr(b.size()))) return true;
            if (o.substr(o.size() - b.size()) == b && before(o.substr(0, o.size() - b.size())))
                return true;
        }
        return false;
    };
    std::vector<std::string> out;
    for (size_t a = 0; a < at.size(); ++a) {
        // Short words would turn up inside others by chance, and an entry of several parts is a
        // compound itself, so neither serves as a base. Both can still be members of another
        // entry's group.
        if (forms[a].size() < static_cast<size_t>(kMinBase) ||
            forms[a].find('-') != std::string::npos)
            continue;
        // The group starts with the base, so the limit counts it too. Groups are not merged here,
        // unlike in check_families: one entry can appear under several bases.
        std::vector<size_t> group{at[a]};
        for (size_t b = 0; b < at.size(); ++b)
            if (b != a && holds_base(forms[a], forms[b])) group.push_back(at[b]);
        if (static_cast<int>(group.size()) <= kMaxPerBase) continue;
        // The base was put in first wherever it stands in the bank; sorting brings the message
        // back to line order.
        std::sort(group.begin(), group.end());
        out.push_back("entries sharing the base \"" + forms[a] +
                      "\": " + std::to_string(group.size()) + ", more than " +
                      std::to_string(kMaxPerBase) + ": " + members(lines, group));
    }
    return out;
}

}  // namespace ronda::content_check
