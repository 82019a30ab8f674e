#include "flow/layout.h"

namespace ronda::flow::layout {

const std::vector<ScreenDef>& screens() {
    // The play screens share one arrangement; only the controller differs. The panel and the
    // title band keep to the top, the new-entry button to the bottom (clear of the banner), the
    // word box takes half of any extra height and the circle's row stands in what is left.
    // The second hint arrow (to the new-entry button once the count is out) watches the counts
    // of the word and topic screens only, so the film screen goes without it.
    auto play = [](std::string_view name, std::string_view controller, bool arrow2) {
        ScreenDef s{name,
                    {
                        {controller, {0, 0, 0, 0}},
                        {"obotonjuego", {306, 249, 46, 44}},
                        {"orecuadrob", {16, 300, 328, 136}, 0, 0.5f},
                        {"ocirculo", {90, 444, 80, 80}, 0.75f},
                        {"oflecha", {18, 466, 48, 36}, 0.75f},
                        {"obotonvolver", {188, 456, 156, 56}, 0.75f},
                        {"obotonnuevotema", {16, 532, 328, 48}, 1},
                    }};
        if (arrow2) s.placements.push_back({"oflecha2", {24, 486, 48, 36}, 1});
        return s;
    };
    static const std::vector<ScreenDef> all = {
        // Start screen: the only place a language is chosen. It also holds the banner
        // placement, since no control leads back here: one banner per run.
        {"inicio",
         {
             {"extrainicio", {0, 0, 0, 0}},
             {"objAddBanner", {0, 0, 0, 0}},
             {"oesp", {50, 300, 260, 84}, 0.5f},
             {"oing", {50, 410, 260, 84}, 0.5f},
         }},
        // Main menu. The exit button sits low and left: away from the language choices,
        // whose touch is still down when this menu opens, and above the banner.
        {"menu2",
         {
             {"extramenu2", {0, 0, 0, 0}},
             {"obotonjugar", {50, 228, 260, 72}, 0.4f},
             {"obotonrate", {50, 316, 76, 60}, 0.4f},
             {"obotoninstrucciones", {142, 316, 76, 60}, 0.4f},
             {"obotonajustes", {234, 316, 76, 60}, 0.4f},
             {"obotonsalir", {20, 524, 150, 56}, 1},
         }},
        // Game menu: each game's icon stands just left of its button's left end.
        {"menu",
         {
             {"extramenu2", {0, 0, 0, 0}},
             {"pictionary", {36, 24, 312, 62}, 0.3f},
             {"definer", {36, 98, 312, 62}, 0.3f},
             {"eight", {36, 172, 312, 62}, 0.3f},
             {"password", {36, 246, 312, 62}, 0.3f},
             {"movies", {36, 320, 312, 62}, 0.3f},
             {"obotonrate", {64, 408, 76, 60}, 0.6f},
             {"obotonajustes", {220, 408, 76, 60}, 0.6f},
             {"obotonsalir", {20, 524, 150, 56}, 1},
         }},
        // Settings: plus and minus stand above both places a settings button stands; back sits
        // right, clear of the main menu's exit, which comes up under a touch still down on it.
        {"settings",
         {
             {"extrasettings", {0, 0, 0, 0}},
             {"oresta", {40, 226, 120, 56}, 0.3f},
             {"osuma", {200, 226, 120, 56}, 0.3f},
             {"obotonvolver", {184, 524, 156, 56}, 1},
         }},
        play("temas", "extratemas", true),
        play("reight", "extraeight", true),
        play("rmovies", "extramovies", false),
    };
    return all;
}

}  // namespace ronda::flow::layout
