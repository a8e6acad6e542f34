/*
 * Runs bars, waves and signal marker as coroutines that change visibility between waits.
 * signalSweeps ends at its limit, but lightBars and runWaves loop without end, so code awaiting
 * either would not continue past it.
 */
#include "frame/signal_display.h"

#include "frame/by_name.h"
#include "platform/ui/sprite.h"

namespace derrick {

Routine sweepBars(World& world) {
  co_await wait(0.1f);
  show(world, "1");
  co_await wait(0.2f);
  hide(world, "1");
  show(world, "2");
  co_await wait(0.3f);
  hide(world, "2");
  show(world, "3");
  co_await wait(0.4f);
  hide(world, "3");
  show(world, "4");
  co_await wait(0.5f);
  hide(world, "4");
  show(world, "5");
  co_await wait(0.6f);
  hide(world, "5");
  world.log("end");
}

// `hops` is passed by value, yet its count and offset are references: the changes land in the
// caller's variables, which must outlive the routine.
Routine signalSweeps(World& world, SignalHops hops) {
  for (;;) {
    co_await sweepBars(world);
    // From count 0 with limit 5, counting first gives five sweeps and four hops; counting at the
    // hop gives six sweeps and five hops.
    if (hops.countFirst) hops.count += 1;
    if (hops.count >= hops.limit) co_return;
    if (!hops.countFirst) hops.count += 1;
    // Lowering the offset raises base - offset, so a positive step moves the marker towards larger
    // x.
    hops.offset -= hops.step;
    world.find("signal").setLocalPosition({hops.base - hops.offset, hops.y, 0});
  }
}

Routine lightBars(World& world) {
  co_await wait(0.1f);
  show(world, "1");
  co_await wait(0.2f);
  show(world, "2");
  co_await wait(0.3f);
  show(world, "3");
  co_await wait(0.4f);
  show(world, "4");
  co_await wait(0.5f);
  show(world, "5");
  co_await wait(0.6f);
  show(world, "5");
  world.log("end2");
  // Bars 1 to 3 stay lit. In each 1.5 s round bar 5 is dark for 0.9 s and bar 4 for 0.3 s.
  for (;;) {
    co_await wait(0.1f);
    hide(world, "5");
    co_await wait(0.2f);
    hide(world, "4");
    co_await wait(0.3f);
    show(world, "4");
    co_await wait(0.4f);
    show(world, "5");
    co_await wait(0.5f);
  }
}

Routine runWaves(World& world) {
  for (;;) {
    co_await wait(0.1f);
    show(world, "wave1");
    co_await wait(0.2f);
    hide(world, "wave1");
    show(world, "wave2");
    co_await wait(0.3f);
    hide(world, "wave2");
    show(world, "wave3");
    co_await wait(0.4f);
    hide(world, "wave3");
    show(world, "wave4");
    co_await wait(0.5f);
    hide(world, "wave4");
    show(world, "wave5");
    co_await wait(0.6f);
    hide(world, "wave5");
  }
}

}  // namespace derrick
