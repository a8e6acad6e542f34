#pragma once
// The page around the game in a browser build (web/shell.html holds its side). The page is the
// host shell (Module.hostShell(op)), opens addresses in a new tab, knows whether the browser is
// online, keeps the preferences' folder in IndexedDB and shows the end of a run.

#include "platform/core/world.h"

namespace derrick {

// Hands the world's services to the page: host-shell calls, opened addresses, reachability,
// and a sync to IndexedDB after every write of the preferences.
void connectPage(World& world);

// Tells the page that the first frame is on the canvas (it hides the loading bar and marks the
// time).
void pageFirstFrame();

// Tells the page that the run has ended (Module.derrickEnded): its exit status, and whether the
// game quit (the page then shows its calm end screen).
void pageEnded(int status, bool quit);

}  // namespace derrick
