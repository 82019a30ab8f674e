#include "ads/ads.h"

#include <memory>
#include <string>

#include "flow/globals.h"
#include "platform/format.h"

namespace ronda::ads {
namespace {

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
        double bw = svc.ads.banner_width();
        double bh = svc.ads.banner_height();
        double px = svc.display.width_px() - bw;
        double py = svc.display.height_px() - bh;
        svc.ads.move_banner(px, py);
        svc.log.line("Moving banner: " + format_decimal(px) + "," + format_decimal(py));
    }
};

}  // namespace

void register_ads(Registry& reg) {
    reg.add_kind("objAddBanner", [] { return std::make_unique<AddBanner>(); });
}

}  // namespace ronda::ads
