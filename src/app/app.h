// The whole app put together: every subsystem's kinds and screens in one registry, the
// global state, and the world that runs them. All three entry points build on this.
#pragma once

#include <memory>
#include <string>

#include "flow/flow.h"
#include "flow/globals.h"
#include "platform/trace.h"
#include "platform/world.h"

namespace ronda::app {

struct BuildSettings {
    std::string store_url;
    std::string banner_id;
    std::string site_url = {};  // the browser app's address, for the desktop's house banner
    static BuildSettings from_build();
};

class App {
  public:
    // carried: what the platform kept of a run it cut short; the run goes on from it (see
    // flow::start). Only the browser keeps one.
    explicit App(Services& svc, Trace* trace = nullptr,
                 BuildSettings settings = BuildSettings::from_build(),
                 std::optional<flow::Carried> carried = std::nullopt);
    World& world() { return *world_; }
    Registry& registry() { return registry_; }  // tests add screens of their own
    Globals& globals() { return globals_; }
    // The backend saw the display's size change: what follows the display is placed again.
    void display_changed();

  private:
    Registry registry_;
    Globals globals_;
    std::unique_ptr<World> world_;
};

// The simulator's state line body: screen, globals, object counts, controller, draw list.
std::string state_json(World& w);
std::string draw_list_json(const DrawList& d);

}  // namespace ronda::app
