/*
 * Asks fontconfig for the scalable, upright font nearest to a family and weight, then checks
 * whether the answer is really the one asked for. A failure is returned in the result's problem
 * text, not thrown or printed. A near match still gives its file, so the caller decides whether a
 * substitute will do.
 */
#include "platform/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace ronda::sdl {

FontLookup find_font(const std::string& family, bool bold) {
    FontLookup out;
    if (!FcInit()) {
        out.problem = "fontconfig does not start";
        return out;
    }
    // Hand fontconfig's caches back at exit, so a leak checker sees only our own memory.
    static const bool fini_at_exit = (std::atexit([] { FcFini(); }), true);
    (void)fini_at_exit;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must come before the match: they apply the configured rules and fill in
    // what the pattern leaves unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    const std::string wanted = family + (bold ? " Bold" : "");
    if (!match) {
        out.problem = "fontconfig finds no font for " + wanted;
        return out;
    }
    FcChar8* f = nullptr;
    FcChar8* fam = nullptr;
    int weight = 0;
    // The string belongs to the match pattern, so it is copied into the result before the pattern
    // is destroyed below.
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch)
        out.file = reinterpret_cast<const char*>(f);
    // fontconfig always offers something; say so when it is not the face we lay out for.
    out.exact = !out.file.empty() &&
                FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
                family == reinterpret_cast<const char*>(fam) &&
                FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                (weight >= FC_WEIGHT_BOLD) == bold;
    // Asking for bold and getting a regular file of the same family lands here, with the file
    // kept.
    if (!out.exact)
        out.problem = "no " + wanted + " installed (fonts-dejavu-core has it); found " +
                      (out.file.empty() ? std::string("nothing") : out.file);
    FcPatternDestroy(match);
    return out;
}

}  // namespace ronda::sdl
