/*
 * Ends the voyage on a stone's contact: crash handles the two objects, the failure sounds replace
 * the ship's, and s10 offers the replay last.
 */
#include "levels/sea/voyage/s10_col.h"

#include "frame/sounds.h"
#include "levels/sea/voyage/s10.h"
#include "platform/services/host_shell.h"

namespace derrick {

void s10_col::met(SceneObject& stone) {
  if (object().name() != "ship") return;
  World& w = world();
  crash(w, object(), stone, "retro");
  (void)w.system<HostShell>().call("ShowWin");
  playSound(w, "retro");
  stopSound(w, "shipsound");
  playSound(w, "levelfail");
  w.find("s10").get<s10>().stopAll();
}

DERRICK_COMPONENT(s10_col)

}  // namespace derrick
