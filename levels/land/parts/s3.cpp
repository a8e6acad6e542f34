/*
 * Runs a level as two counted loops joined by tween callbacks. The first loop offers a part, waits
 * for its drag handle to report the placing through shwPart, and moves on when the outline has
 * grown; the second does the same with the wrench and the bolts, resumed through wrenchPos. Both
 * counters live in GameManager, where the drag handle and the collision branch read them to know
 * which object is current.
 */
#include "levels/land/parts/s3.h"

#include <string>

#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/name_list.h"
#include "levels/collision_script.h"
#include "levels/land/parts/s3_drag.h"
#include "platform/physics/physics.h"

namespace derrick {

namespace {

GameManager& gm() { return GameManager::Instance(); }
std::string part(int n) { return "part" + std::to_string(n); }

}  // namespace

std::vector<std::string_view> s3::needs() {
  // Static because the returned string_views own no text: the list behind them has to outlive the
  // call.
  static const NameList names = NameList{"s3",   "Main Camera", "part15a (1)", "parts",     "wrench",
                                         "hit3", "next",        "endtask",     "downsound", "wrenchsound"}
                                    .family("part", kParts)
                                    .family("part", kParts, "a")
                                    .family("col", kBolts)
                                    .family("pointer", kBolts)
                                    .soundFamilies();
  return names.views();
}

const MethodTable& s3::methods() const {
  // Tweens name their follow-up as text, so a method used as an oncomplete needs its entry here
  // under the same spelling.
  static const MethodTable t{
      method<&s3::dragParts>("dragParts"),
      method<&s3::shwPart>("shwPart"),
      method<&s3::dragWrench>("dragWrench"),
      method<&s3::wrenchPos>("wrenchPos"),
      method<&s3::particles>("particles"),
      method<&s3::shwnext>("shwnext"),
      method<&s3::next>("next"),
  };
  return t;
}

// ---- assembly ---------------------------------------------------------------------------------

void s3::begin() {
  gm().partCount = 0;
  gm().colCount = 0;
  // The starts are staggered by 0.2 s: part1 begins at 0.1 s, part16 at 3.1 s and ends at 3.8 s.
  // Only the last one carries the callback, so no part is offered before all have popped up.
  for (int n = 1; n <= kParts; ++n)
    scaleTo(part(n), {.x = 0.6f,
                      .y = 0.6f,
                      .time = 0.7f,
                      .delay = 0.1f + 0.2f * static_cast<float>(n - 1),
                      .easetype = Ease::easeOutElastic,
                      .oncomplete = n == kParts ? "dragParts" : ""});
}

void s3::dragParts() {
  // Counting comes first: from 0 the first call offers part1, and the call after part16 makes the
  // count 17, which brings in the wrench instead.
  gm().partCount += 1;
  if (gm().partCount <= kParts) {
    const std::string offered = part(gm().partCount);
    find(offered).add<s3_drag>();
    scaleTo(offered, {.x = 0.7f,
                      .y = 0.7f,
                      .time = 0.5f,
                      .easetype = Ease::easeInOutSine,
                      .looptype = LoopType::pingPong});
    return;
  }
  kWrench.move(*this, kWrench.home,
               {.time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "dragWrench"});
}

void s3::shwPart() {
  // partCount still names the part just placed, because dragParts raises it only when this tween
  // completes.
  scaleTo(part(gm().partCount) + "a",
          {.x = 1, .y = 1, .time = 0.5f, .easetype = Ease::easeOutSine, .oncomplete = "dragParts"});
  if (gm().partCount == 15) show("part15a (1)");
}

// ---- bolts ------------------------------------------------------------------------------------

void s3::dragWrench() {
  // Same scheme as the parts: 1 to 5 offer a bolt, 6 sends the wrench away.
  gm().colCount += 1;
  if (gm().colCount < kBolts + 1) {
    find("wrench").add<s3_drag>();
    SceneObject& bolt = find("col" + std::to_string(gm().colCount));
    BoxCollider& box = bolt.get<BoxCollider>();
    // The bolt becomes a trigger and receives its responder when its turn comes; the wrench's hit
    // removes the collider again.
    box.setEnabled(true);
    box.isTrigger = true;
    bolt.add<CollisionScript>();
    scaleTo("wrench", {.x = 1.02f,
                       .y = 0.95f,
                       .time = 0.5f,
                       .easetype = Ease::easeInOutSine,
                       .looptype = LoopType::pingPong});
    show("pointer" + std::to_string(gm().colCount));
    return;
  }
  log("end scene");
  kWrench.move(*this, kWrenchGone, {.time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "shwnext"});
}

void s3::wrenchPos() {
  // The next bolt is offered only after the 0.5 s delay and the 1 s trip, since a contact counts
  // only for a wrench offered from home.
  kWrench.goHome(*this,
                 {.time = 1, .delay = 0.5f, .easetype = Ease::easeInOutElastic, .oncomplete = "particles"});
}

void s3::particles() {
  playEffect("hit3");
  playRandom("voice");
  // Closes the loop, after the fifth bolt too, where dragWrench takes its exit branch.
  dragWrench();
}

// ---- the end ----------------------------------------------------------------------------------

void s3::shwnext() { growNext(*this, 0.7f); }

void s3::next() { loadScene(SceneIndex::pump); }

DERRICK_COMPONENT(s3)

}  // namespace derrick
