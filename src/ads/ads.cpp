#include "ads/ads.h"

#include <memory>
#include <string>

#include "flow/globals.h"
#include "platform/format.h"

namespace ronda::ads {
namespace {

// The banner's right and bottom edges on the display's, in display pixels.
void place(World& w) {
    auto& svc = w.services();
    auto& g = w.globals();
    double bw = svc.ads.banner_width();
    double bh = svc.ads.banner_height();
    const int dw = svc.display.width_px(), dh = svc.display.height_px();
    double px = dw - bw;
    double py = dh - bh;
    svc.ads.move_banner(px, py);
    svc.log.line("Moving banner: " + format_decimal(px) + "," + format_decimal(py));
    g.banner_display_w = dw;
    g.banner_display_h = dh;
}

// The parent's creation readies the advertising service for the banner; the platform
// layers are ready once constructed, so it only makes sure a unit identifier is there.
class AdsReady : public Object {
  public:
    using Object::Object;
    void on_create(World&) override {}
};

class AddBanner : public AdsReady {
  public:
    AddBanner() : AdsReady("objAddBanner") {}
    void on_create(World& w) override {
        AdsReady::on_create(w);
        auto& svc = w.services();
        auto& g = w.globals();
        svc.log.line("Add banner");
        g.bottomRight = 1;
        svc.ads.add_banner(g.bannerId, 1);
        g.banner_added = true;
        place(w);
    }
};

}  // namespace

void register_ads(Registry& reg) {
    reg.add_kind("objAddBanner", [] { return std::make_unique<AddBanner>(); });
}

void follow_display(World& w) {
    const auto& g = w.globals();
    if (!g.banner_added) return;
    const auto& d = w.services().display;
    if (d.width_px() == g.banner_display_w && d.height_px() == g.banner_display_h) return;
    place(w);
}

HouseOffer house_offer(int idioma, const std::string& site_url) {
    // The address as a player reads it: no scheme, no closing slash.
    std::string site = site_url;
    for (const char* scheme : {"https://", "http://"})
        if (site.rfind(scheme, 0) == 0) site.erase(0, std::string(scheme).size());
    if (!site.empty() && site.back() == '/') site.pop_back();
    const bool has = !site.empty();
    HouseOffer o;
    // Opened with the page's pass-it-on view already up, its QR code on the host's screen.
    if (has)
        o.opens = site_url.find('#') == std::string::npos ? site_url + "#pass-it-on" : site_url;
    // Short enough for the strip (a title and a line in 262 of its 320 pixels); with an
    // address the line is the address and the title says what a click does.
    switch (idioma) {
        case 1:
            o.title = has ? "\u00a1P\u00e1salo! Clic: su c\u00f3digo QR"
                          : "\u00a1P\u00e1salo a otro m\u00f3vil!";
            o.line = has ? site : "Ronda se juega en su navegador";
            break;
        case 2:
            o.title = has ? "Pass it on! Click: its QR code" : "Pass it on to a phone!";
            o.line = has ? site : "Ronda plays in a phone's browser";
            break;
        default:
            o.title = "\u00a1P\u00e1salo! \u00b7 Pass it on!";
            o.line = has ? site : "Ronda en el m\u00f3vil \u00b7 on a phone";
            break;
    }
    return o;
}

}  // namespace ronda::ads
