/*
 * Serves the word, topic and movie lists and the rules texts in two languages, and draws random
 * numbers for picking from them. The raw bytes are linked in as constant arrays; the first call to
 * bank() or rules() splits all of them into one static table, which later calls only read. The
 * views handed out point into those arrays or that table, so callers own nothing and need not
 * copy.
 */
#include "content/content.h"

#include <string>
#include <vector>

namespace ronda::content {
namespace data {
#define RONDA_BANK(sym)               \
    extern const unsigned char sym[]; \
    extern const std::size_t sym##_size;
RONDA_BANK(es_words)
RONDA_BANK(en_words)
RONDA_BANK(es_topics)
RONDA_BANK(en_topics)
RONDA_BANK(es_movies)
RONDA_BANK(en_movies)
RONDA_BANK(es_rules)
RONDA_BANK(en_rules)
#undef RONDA_BANK
}  // namespace data

namespace {

std::string_view bytes(const unsigned char* p, std::size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

// One entry per LF-ended line; the index is built once and points into the constant bytes.
std::vector<std::string_view> split_lines(std::string_view all) {
    // A final LF adds no entry: "a\nb" and "a\nb\n" both give two, while "a\n\nb" gives three, the
    // middle one empty.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct Banks {
    // First index is the BankKind value (0 words, 1 topics, 2 movies), second is idioma - 1, so
    // the enum's order must match the filling in banks().
    std::vector<std::string_view> v[3][2];
    // rules[juego - 1][idioma - 1], with CR LF line ends
    std::string rules[5][2];
};

// Rules files hold the five games' texts, each starting at a line "@N" with its game code;
// the files keep LF line ends and the texts get CR LF here.
void parse_rules(std::string_view all, int lang, Banks& b) {
    int game = 0;
    for (auto line : split_lines(all)) {
        if (line.size() == 2 && line[0] == '@' && line[1] >= '1' && line[1] <= '5') {
            game = line[1] - '0';
            continue;
        }
        // Text ahead of the first marker belongs to no game and is dropped.
        if (game == 0) continue;
        b.rules[game - 1][lang].append(line).append("\r\n");
    }
}

const Banks& banks() {
    static const Banks b = [] {
        Banks x;
        x.v[0][0] = split_lines(bytes(data::es_words, data::es_words_size));
        x.v[0][1] = split_lines(bytes(data::en_words, data::en_words_size));
        x.v[1][0] = split_lines(bytes(data::es_topics, data::es_topics_size));
        x.v[1][1] = split_lines(bytes(data::en_topics, data::en_topics_size));
        x.v[2][0] = split_lines(bytes(data::es_movies, data::es_movies_size));
        x.v[2][1] = split_lines(bytes(data::en_movies, data::en_movies_size));
        parse_rules(bytes(data::es_rules, data::es_rules_size), 0, x);
        parse_rules(bytes(data::en_rules, data::en_rules_size), 1, x);
        return x;
    }();
    return b;
}

}  // namespace

std::span<const std::string_view> bank(BankKind kind, int idioma) {
    if (idioma != 1 && idioma != 2) return {};
    return banks().v[static_cast<int>(kind)][idioma - 1];
}

int pick(Random& rng, int n) {
    return static_cast<int>(rng.uniform(n)) + 1;
}

int draw_one(Random& rng, int n) {
    rng.reseed();
    return pick(rng, n);
}

// Five different numbers, in the order drawn; n must be at least 5, or the search for an unused
// one never ends.
std::array<int, 5> draw_five(Random& rng, int n) {
    rng.reseed();
    std::array<int, 5> p{};
    p[0] = pick(rng, n);
    for (int k = 1; k < 5; ++k) {
        // Starts as a known repeat, so the loop below draws at least once.
        p[k] = p[0];
        auto repeats = [&] {
            for (int j = 0; j < k; ++j)
                if (p[k] == p[j]) return true;
            return false;
        };
        while (repeats()) p[k] = pick(rng, n);
    }
    return p;
}

std::string_view rules(int juego, int idioma) {
    if (juego < 1 || juego > 5 || (idioma != 1 && idioma != 2)) return {};
    return banks().rules[juego - 1][idioma - 1];
}

}  // namespace ronda::content
