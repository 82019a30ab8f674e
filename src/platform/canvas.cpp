/*
 * Records drawing calls as items in the draw list, stamping text with the font, colour and
 * alignment in force at the call, so later changes leave earlier items alone. wrap_text works in
 * two passes: it cuts the text at its line ends, then packs the words of each piece up to the
 * width.
 */
#include "platform/canvas.h"

namespace ronda {

void Canvas::text(float x, float y, std::string_view s) {
    out_.items.push_back(TextItem{std::string(s), font_, x, y, align_, std::nullopt, color_});
}

// Only stores the width; no line is broken here.
void Canvas::text_wrapped(float x, float y, std::string_view s, float width) {
    out_.items.push_back(TextItem{std::string(s), font_, x, y, align_, width, color_});
}

void Canvas::image(std::string_view name, float x, float y, float w, float h) {
    out_.items.push_back(ImageItem{std::string(name), x, y, w, h});
}

// Takes two opposite corners, where image takes a corner and a size.
void Canvas::rect(float x0, float y0, float x1, float y1) {
    out_.items.push_back(RectItem{x0, y0, x1, y1, color_});
}

std::vector<std::string> wrap_text(std::string_view text, std::optional<float> width,
                                   const MeasureFn& measure) {
    std::vector<std::string> lines;
    // Split into hard lines first: CR LF, or a lone LF, ends a line.
    std::vector<std::string_view> hard;
    size_t start = 0;
    // Runs one step past the last character so that text without a final LF still closes its last
    // line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            size_t end = i;
            if (end > start && text[end - 1] == '\r') --end;
            // A final line end adds no empty line: "a\r\n" gives one line, "a\n\nb" gives three,
            // and empty text none.
            if (i < text.size() || start < text.size())
                hard.push_back(text.substr(start, end - start));
            start = i + 1;
        }
    }
    for (auto line : hard) {
        if (!width) {
            lines.emplace_back(line);
            continue;
        }
        std::string cur;
        bool have = false;
        size_t p = 0;
        // Keep leading blanks of the line with its first word, so an entry stored with a
        // leading space is shown with it.
        while (p <= line.size()) {
            size_t q = line.find(' ', p);
            if (q == std::string_view::npos) q = line.size();
            std::string_view word = line.substr(p, q - p);
            if (!have) {
                cur = std::string(word);
                have = true;
            } else {
                std::string trial = cur + " " + std::string(word);
                // At one unit per character and width 5, "ab cd ef" gives "ab cd" and "ef". The
                // empty words between repeated blanks stay on the line even past the width.
                if (measure(trial) <= *width || word.empty()) {
                    cur = std::move(trial);
                } else {
                    lines.push_back(std::move(cur));
                    cur = std::string(word);
                }
            }
            if (q == line.size()) break;
            p = q + 1;
        }
        lines.push_back(std::move(cur));
    }
    return lines;
}

}  // namespace ronda
