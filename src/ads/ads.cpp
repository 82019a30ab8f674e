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

}  // namespace ronda::ads
