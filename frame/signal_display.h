#pragma once
// The signal display of the survey levels: five bars "1".."5" light up one after the other while
// a signal marker hops along a row of spots; then the bars light up for good and flicker, and the
// waves "wave1".."wave5" run in a loop. Bars and waves are found by name at every change, so
// which objects answer (the row's or the van's) is the scene's business.
//
//   Routine s1::showFreq() {
//     co_await signalSweeps(world(), {.count = checkFreq, .limit = 5, .offset = nailPosX,
//                                     .base = -8.17f, .step = 2.4491f, .y = 1.5f});
//     log("check finish");
//     ...
//     startRoutine(*this, lightBars(world()));
//     startRoutine(*this, runWaves(world()));
//   }
//
// One sweep (a level's showFreq) lasts 2.1 s: waits of 0.1, 0.2, ... 0.6 s, each bar shown as the
// one before it goes, and the log line "end" at its end. Shown and hidden mean white at alpha 1
// and 0.

#include <string_view>

#include "platform/core/world.h"
#include "platform/time/time.h"

namespace derrick {

// How the sweeps are counted and where the signal hops between them. After each sweep the
// level's counter is compared with the limit: counted first (add 1, then go on while below the
// limit) or counted at the hop (go on while below the limit, adding 1 as it hops). The signal
// hops by lowering the offset by `step` and standing at local (base − offset, y, 0).
struct SignalHops {
  int& count;
  int limit = 0;
  bool countFirst = false;
  float& offset;
  float base = 0, step = 0, y = 0;
};

// One sweep of the bars.
Routine sweepBars(World& world);
// Every sweep, hopping between them; ends after the last one.
Routine signalSweeps(World& world, SignalHops hops);
// The bars light up for good ("end2" when lit), then flicker until the scene is left: a level's
// vanFreq and its fluctuation.
Routine lightBars(World& world);
// The waves run one after the other, for as long as the scene lasts: a level's signalFinal.
Routine runWaves(World& world);

}  // namespace derrick
