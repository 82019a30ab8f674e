// Prints the advance widths (font units, 2048 to the em) of U+0020..U+00FF for the two faces,
// as src/platform/text_metrics.cpp holds them for headless runs.
//   g++ scripts/font-advances.cpp $(pkg-config --cflags --libs SDL2_ttf) -o /tmp/adv &&
//   /tmp/adv "$(fc-match -f '%{file}' 'DejaVu Sans:bold')" "$(fc-match -f '%{file}' 'DejaVu Sans')"
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3 || TTF_Init() != 0) {
        std::fprintf(stderr, "usage: font-advances BOLD.ttf BOOK.ttf\n");
        return 2;
    }
    for (int f = 1; f <= 2; ++f) {
        TTF_Font* font = TTF_OpenFont(argv[f], 2048);  // one pixel per font unit
        if (!font) return 1;
        std::printf("// %s: ascent %d, descent %d\n", argv[f], TTF_FontAscent(font),
                    TTF_FontDescent(font));
        for (int c = 0x20; c <= 0xff; ++c) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
            if (c < 0x7f || c >= 0xa0)
                TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &adv);
            std::printf("%d,%s", adv, (c - 0x1f) % 16 == 0 ? "\n" : " ");
        }
        TTF_CloseFont(font);
    }
    return 0;
}
