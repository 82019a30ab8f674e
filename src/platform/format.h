// Numbers as the players and the debug log see them: plain decimals, whole numbers without
// a fraction, never an exponent.
#pragma once

#include <string>
#include <string_view>

namespace ronda {

std::string format_decimal(double v);

// `text` safe to print as one line: control bytes, DEL, the C1 controls and bytes that are
// not UTF-8 become \xNN (a backslash becomes \\), so a file name cannot end a line, forge
// another or send the terminal codes; the rest of UTF-8 stays as it is.
std::string printable(std::string_view text);

// The byte's two hexadecimal digits, in lower case or upper, added to `out`.
void append_hex(std::string& out, unsigned char b, bool upper = false);

}  // namespace ronda
