#pragma once
// The game's ties to the outside world, set up once by the app before the first scene:
//   Preferences ... integers that outlive the application (preferences.h)
//   HostShell ..... calls by name on the application around the game (host_shell.h)
//   AppServices ... quit, open an address, reachability, the app's identifier (app_services.h)
//   Http .......... GET requests moved on once a frame (http.h); decodePicture (picture_decode.h)

#include <filesystem>
#include <string>

#include "platform/core/world.h"
#include "platform/services/app_services.h"
#include "platform/services/host_shell.h"
#include "platform/services/http.h"
#include "platform/services/preferences.h"

namespace derrick {

struct ServicesSetup {
  std::filesystem::path prefsFile;  // empty: Preferences::defaultFile()
  bool offline = false;
  bool hostShellFails = false;
  bool opensAddresses = false;  // window runs open addresses in the system's browser
  // Scheme and host of the promotion server; empty: none. One that whyServerRefused turns down
  // is a warning, and the run goes on without one.
  std::string promotionServer{};
  // Headless runs: how long each poll may wait for the network (Http::setWaitPerPoll).
  double httpWaitPerPoll = 0;
};

// Creates the four systems with these settings; reads the preferences file.
void setUpServices(World& world, const ServicesSetup& setup);

}  // namespace derrick
