#include "flow/layout.h"

namespace ronda::flow::layout {

const std::vector<ScreenDef>& screens() {
    // The play screens share one arrangement; only the controller differs. The second
    // hint arrow (to the new-entry button once the count is out) watches the counts of the
    // word and topic screens only, so the film screen goes without it.
    auto play = [](std::string_view name, std::string_view controller, bool arrow2) {
        ScreenDef s{name,
                    {
                        {controller, {0, 0, 0, 0}},
                        {"obotonjuego", {306, 243, 46, 38}},
                        {"orecuadrob", {16, 288, 328, 128}},
                        {"ocirculo", {136, 422, 88, 88}},
                        {"oflecha", {62, 448, 48, 36}},
                        {"obotonnuevotema", {12, 520, 210, 46}},
                        {"obotonvolver", {228, 520, 120, 46}},
                    }};
        if (arrow2) s.placements.push_back({"oflecha2", {28, 466, 48, 36}});
        return s;
    };
    static const std::vector<ScreenDef> all = {
        // Start screen: the only place a language is chosen. It also holds the banner
        // placement, since no control leads back here: one banner per run.
        {"inicio",
         {
             {"extrainicio", {0, 0, 0, 0}},
             {"objAddBanner", {0, 0, 0, 0}},
             {"oesp", {50, 300, 260, 84}},
             {"oing", {50, 410, 260, 84}},
         }},
        // Main menu. The exit button sits low and left: away from the language choices
        // (y 300-494), whose touch is still down when this menu opens, and from the banner.
        {"menu2",
         {
             {"extramenu2", {0, 0, 0, 0}},
             {"obotonjugar", {50, 214, 260, 72}},
             {"obotonrate", {50, 300, 76, 60}},
             {"obotoninstrucciones", {142, 300, 76, 60}},
             {"obotonajustes", {234, 300, 76, 60}},
             {"obotonsalir", {20, 540, 150, 48}},
         }},
        // Game menu.
        {"menu",
         {
             {"extramenu2", {0, 0, 0, 0}},
             {"pictionary", {64, 36, 260, 64}},
             {"definer", {64, 112, 260, 64}},
             {"eight", {64, 188, 260, 64}},
             {"password", {64, 264, 260, 64}},
             {"movies", {64, 340, 260, 64}},
             {"obotonrate", {64, 424, 76, 60}},
             {"obotonajustes", {248, 424, 76, 60}},
             {"obotonsalir", {20, 540, 150, 48}},
         }},
        // Settings: plus and minus above both places a settings button stands (y 300+).
        {"settings",
         {
             {"extrasettings", {0, 0, 0, 0}},
             {"oresta", {40, 226, 120, 56}},
             {"osuma", {200, 226, 120, 56}},
             {"obotonvolver", {110, 420, 140, 50}},
         }},
        play("temas", "extratemas", true),
        play("reight", "extraeight", true),
        play("rmovies", "extramovies", false),
    };
    return all;
}

}  // namespace ronda::flow::layout
