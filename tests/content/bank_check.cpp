#include "bank_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace ronda::content_check {
namespace {

// --- text helpers ---

std::optional<std::u32string> decode(std::string_view s) {
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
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
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    bool invisible = cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD;
    if (invisible) return code;
    return "\"" + encode(cp) + "\" (" + code + ")";
}

std::string entry(size_t index, std::string_view text) {
    return "line " + std::to_string(index + 1) + " \"" + std::string(text) + "\"";
}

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

size_t length(std::string_view s) {
    auto d = decode(s);
    return d ? d->size() : s.size();
}

// The base letter of a Latin-1 letter, lower case; 0 for anything that is not a letter.
char fold(char32_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c == 0xDF) return 's';
    if (c == 0xFF) return 'y';
    if (c < 0xC0 || c > 0xFE) return 0;
    // U+00C0..U+00DE, and their small forms 0x20 higher; "?" marks the multiplication sign.
    static constexpr std::string_view kBase = "aaaaaaaceeeeiiiidnooooo?ouuuuyt";
    char b = kBase[(c & ~char32_t{0x20}) - 0xC0];
    return b == '?' ? 0 : b;
}

// Blanks, doubled blanks, empty lines: shared by every bank.
void check_blanks(size_t i, const std::string& s, std::vector<std::string>& out) {
    if (s.empty()) {
        out.push_back(entry(i, s) + ": empty line");
        return;
    }
    if (s.front() == ' ') out.push_back(entry(i, s) + ": leading blank");
    if (s.back() == ' ') out.push_back(entry(i, s) + ": trailing blank");
    if (s.find("  ") != std::string::npos) out.push_back(entry(i, s) + ": two blanks in a row");
}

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

void check_count(std::span<const std::string> lines, size_t count, std::vector<std::string>& out) {
    if (lines.size() != count)
        out.insert(out.begin(),
                   std::to_string(lines.size()) + " entries, expects " + std::to_string(count));
}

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

std::vector<std::string> split_file(std::string_view bytes, std::vector<std::string>& problems) {
    std::vector<std::string> lines;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") problems.push_back("starts with a byte order mark");
    if (bytes.find('\r') != std::string_view::npos)
        problems.push_back("holds a carriage return: lines must end in LF alone");
    if (!bytes.empty() && bytes.back() != '\n') problems.push_back("the last line has no final LF");
    size_t start = 0;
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
    if (lang == Lang::es) return {lang, 1954, 3, 16, 270};
    return {lang, 2127, 2, 17, 270};
}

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
        auto [it, fresh] = seen.emplace(s, i);
        if (!fresh) out.push_back(entry(i, s) + ": repeats line " + std::to_string(it->second + 1));

        const std::u32string& u = *d;
        bool acronym = std::all_of(u.begin(), u.end(),
                                   [](char32_t c) { return (c >= 'A' && c <= 'Z') || c == '-'; });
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
        size_t inner = s.find(' ', 1);
        if (!es && inner != std::string::npos && inner + 1 < s.size())
            out.push_back(entry(i, s) + ": a blank between words");
        if (s.front() == '-' || s.back() == '-' || s.find("--") != std::string::npos)
            out.push_back(entry(i, s) + ": hyphen at an end or doubled");
        if (!es && (s.find("\xC2\xB4") == 0 || s.find("\xC2\xB4\xC2\xB4") != std::string::npos))
            out.push_back(entry(i, s) + ": misplaced apostrophe sign");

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

ListRules topic_rules(Lang lang) {
    if (lang == Lang::es) return {lang, 561, 25, 15, 270, false};
    return {lang, 438, 27, 14, 270, false};
}

ListRules title_rules(Lang lang) {
    if (lang == Lang::es) return {lang, 614, 50, 15, 270, false};
    return {lang, 617, 58, 14, 270, true};
}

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
    std::string out;
    for (char32_t c : u) {
        if (char b = fold(c))
            out += b;
        else if (c >= '0' && c <= '9')
            out += static_cast<char>(c);
    }
    return out;
}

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
            if (rules.grave_accent) return std::nullopt;
            return "grave accent \"`\" (U+0060) not allowed here, write \"´\" (U+00B4)";
        default:
            break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return "control character " + show_char(c);
    if (c > 0xFF) return "character " + show_char(c) + " is outside Latin-1";
    return std::nullopt;
}

// ¿ ... ? and ¡ ... ! in Spanish: every closing mark has its opening one before it.
void check_pairs(size_t i, const std::string& s, const std::u32string& u,
                 std::vector<std::string>& out) {
    struct Pair {
        char32_t open, close;
        const char *open_s, *close_s;
    };
    for (Pair p : {Pair{0xBF, '?', "¿", "?"}, Pair{0xA1, '!', "¡", "!"}}) {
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

std::string game_name(int game) {
    return "game " + std::to_string(game) + " (" + std::string(kGameNames[game - 1]) + ")";
}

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

    std::vector<std::string> wrapped = wrap_text(text, panel.wrap, small);
    for (const auto& w : wrapped)
        if (small(w) > panel.wrap)
            out.push_back(who + ": wrapped line \"" + w + "\" is wider than " +
                          std::to_string(static_cast<int>(panel.wrap)));
    float end = panel.top + panel.line_skip * static_cast<float>(wrapped.size());
    if (end > panel.bottom)
        out.push_back(who + ": " + std::to_string(wrapped.size()) + " lines when wrapped to " +
                      std::to_string(static_cast<int>(panel.wrap)) +
                      ", ending at y = " + std::to_string(static_cast<int>(end)) + ", below " +
                      std::to_string(static_cast<int>(panel.bottom)));
    return out;
}

}  // namespace

int paragraphs(int game) {
    static constexpr int kParagraphs[kGames] = {4, 3, 3, 5, 3};
    return game >= 1 && game <= kGames ? kParagraphs[game - 1] : 0;
}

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
            if (at[g - 1])
                out.push_back(entry(i, line) + ": " + game_name(g) +
                              " given twice, first at line " + std::to_string(at[g - 1]));
            else
                at[g - 1] = i + 1;
            game = g;
            continue;
        }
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

std::vector<std::string> check_rules_text(int game, std::string_view text, Lang lang,
                                          const Panel& panel, const MeasureFn& small) {
    return check_text(game, text, lang, panel, small, 0);
}

}  // namespace ronda::content_check
