/*
 * Picks the preferences file, then hands the setup's settings to the world's systems; a missing
 * data folder or a refused server becomes a warning on stderr and in the trace, and setup goes on.
 */
#include "platform/services/services.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace derrick {

void setUpServices(World& world, const ServicesSetup& setup) {
  // defaultFile() is asked only when no path was given, since asking creates the user's data
  // folder.
  std::filesystem::path prefs = setup.prefsFile.empty() ? Preferences::defaultFile() : setup.prefsFile;
  if (prefs.empty()) {
    std::string text = "prefs: this system has no folder for user data; preferences last for this run only";
    std::fprintf(stderr, "WARN: %s\n", text.c_str());
    world.trace("warn", {{"text", text}});
  } else {
    world.system<Preferences>().useFile(prefs);
  }
  HostShell& shell = world.system<HostShell>();
  shell.setFailing(setup.hostShellFails);
  AppServices& app = world.system<AppServices>();
  app.setOffline(setup.offline);
  app.setOpensAddresses(setup.opensAddresses);
  if (!setup.promotionServer.empty()) {
    // An empty reason means accepted; otherwise the reason ends the warning and setPromotionServer
    // is not called.
    if (std::string why = whyServerRefused(setup.promotionServer); why.empty()) {
      app.setPromotionServer(setup.promotionServer);
    } else {
      std::string text = "promotion: not using the server that was given: " + why;
      std::fprintf(stderr, "WARN: %s\n", text.c_str());
      world.trace("warn", {{"text", text}});
    }
  }
  world.system<Http>().setWaitPerPoll(setup.httpWaitPerPoll);
}

}  // namespace derrick
