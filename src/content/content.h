// The built-in banks (words, topics, film titles) and rules texts, per language, and the
// draws. The banks are plain text files, one entry per line, compiled in as constant data.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/services.h"

namespace ronda::content {

enum class BankKind { words, topics, movies };

// The bank for language code 1 (Spanish) or 2 (English), entries in stored order;
// empty for any other code.
std::span<const std::string_view> bank(BankKind kind, int idioma);

// A fresh pick: a uniform real in [0, n) cut down to a whole number, plus 1.
int pick(Random& rng, int n);

// Reseeds, then draws one index in 1..n.
int draw_one(Random& rng, int n);

// Reseeds, then draws five pairwise different indices in 1..n, in the order drawn: each
// later pick starts equal to the first and is redrawn while it repeats an earlier one.
// Needs n >= 5.
std::array<int, 5> draw_five(Random& rng, int n);

// The rules text of a game code (1 to 5) in a language (1 or 2): a heading line and its
// paragraphs, every line ending in CR LF. Empty for any other pair.
std::string_view rules(int juego, int idioma);

}  // namespace ronda::content
