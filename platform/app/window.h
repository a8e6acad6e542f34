#pragma once
// The window: the game in an SDL window, with real frame times, the mouse and touch fingers as
// touches, Escape (or a device's back key) as the back key, F11 for full screen.

#include "platform/app/engine.h"
#include "platform/app/options.h"
#include "platform/app/player.h"

namespace derrick {

// Plays until the window is closed or the game quits. With a player, its script plays in the
// window on the fixed frame time of a headless run, and the window closes when it ends.
// Returns the exit status (the script's, with a player). Throws std::runtime_error when SDL
// cannot open a window.
int runWindow(Engine& engine, const Options& options, Player* player);

}  // namespace derrick
