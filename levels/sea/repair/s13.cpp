/*
 * Takes the child through the pump repair, offering one object at a time. A step offers the object
 * its counter names, the child's tap or a contact handled in s13_col answers it, and the
 * animations that follow lead to the step for the next object. When a counter passes its last
 * value, the same step opens the next stage. s13_col matches object names against these counters,
 * so one may change only when the object it names is done with.
 */
#include "levels/sea/repair/s13.h"

#include "frame/class_values.h"
#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/name_list.h"
#include "levels/sea/repair/s13_drag.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

// Four counters start one below their first value, since their step raises them before use:
// nextBtn goes from 3 to 4 and offers part4. newParts starts at its first value, because
// nextPartIn reads it without raising it.
int s13::screwCheck = 0;
int s13::nextBtn = 3;
int s13::newParts = 1;
int s13::screwCount = 0;
int s13::screwTight = 0;
const ClassValues s13Counters{s13::screwCheck, s13::nextBtn, s13::newParts, s13::screwCount, s13::screwTight};

namespace {

constexpr Vec2 kWrenchGone{6.13f, -0.33f};
constexpr Vec2 kFixingGone{-2.87f, -4.33f};
constexpr Vec2 kOldPartGone{-0.25f, -5.83f};
constexpr Vec2 kNewPartAt{2.99f, -1.16f};
constexpr Vec2 kScrewAt{3.45f, -0.85f};
constexpr int kOldParts[] = {4, 5, 6, 7, 8};
constexpr float kPointerAbove = 0.9f;  // the marker's tip just over the outline's top

std::string numbered(std::string_view base, int n) { return std::string(base) + std::to_string(n); }

}  // namespace

// The doubled number keeps new parts apart from the fixings and old parts: part33 is new, part3 is
// a fixing. An added "a" names the part's outline, as in part33a.
std::string s13::newPart(int n) { return numbered("part", n) + std::to_string(n); }

std::vector<std::string_view> s13::needs() {
  // Static because the returned views point into names built at run time; a list local to the call
  // would leave them dangling.
  static const NameList names = [] {
    NameList l{"s13",  "Main Camera", "wrench", "parts",     "pointer",    "hit2",
               "hit3", "endtask",     "next",   "downsound", "wrenchsound"};
    l.family("part", 8).family("part_", 3).family("col", 3).family("pointer", 3).soundFamilies();
    for (int n = 1; n <= 5; ++n) l.add(newPart(n)).add(newPart(n) + "a");
    return l;
  }();
  return names.views();
}

const MethodTable& s13::methods() const {
  static const MethodTable t{
      method<&s13::dragWrench>("dragWrench"),
      method<&s13::wrenchRotate>("wrenchRotate"),
      method<&s13::wrenchStops>("wrenchStops"),
      method<&s13::wrenchPos>("wrenchPos"),
      method<&s13::taskComp>("taskComp"),
      method<&s13::firstPart>("firstPart"),
      method<&s13::tapParts>("tapParts"),
      method<&s13::dragNewParts>("dragNewParts"),
      method<&s13::nextPartIn>("nextPartIn"),
      method<&s13::screwFixed>("screwFixed"),
      method<&s13::dragScrews>("dragScrews"),
      method<&s13::dragWrenchAgain>("dragWrenchAgain"),
      method<&s13::screwsFixing>("screwsFixing"),
      method<&s13::wrenchStopsA>("wrenchStopsA"),
      method<&s13::wrenchRePos>("wrenchRePos"),
      method<&s13::shwnext>("shwnext"),
      method<&s13::next>("next"),
  };
  return t;
}

// ---- fixings ----------------------------------------------------------------------------------

// Every visit starts afresh: a counter kept from the visit before would skip stages.
void s13::begin() {
  screwCheck = 0;
  nextBtn = 3;
  newParts = 1;
  screwCount = 0;
  screwTight = 0;
  // No old part can be tapped until firstPart switches it on in its turn, which keeps tapParts
  // from running ahead of the counter.
  for (int n : kOldParts) setTap(numbered("part", n), false);
  kWrench.move(*this, kWrench.home, {.time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragWrench"});
  GameManager::Instance().wrenchCheck = true;
  // The promotion banner slides in only when a promotion has come; the level plays on either way.
  world().send(find("Canvas"), "showimage");
}

// The wrench takes its handle, stands at its size and pulses.
void s13::offerWrench() {
  SceneObject& wrench = find("wrench");
  wrench.add<s13_drag>();
  // An earlier pulse may have left the wrench anywhere between 0.75 and 0.8; setting the scale
  // first gives the new pulse its full range.
  wrench.setLocalScale({0.8f, 0.8f, 1});
  scaleTo("wrench", {.x = 0.75f,
                     .y = 0.75f,
                     .islocal = true,
                     .time = 0.7f,
                     .easetype = Ease::easeOutElastic,
                     .looptype = LoopType::pingPong});
}

// Entered when the wrench first arrives and again from taskComp after a fixing has gone. Counts 1
// to 3 turn that fixing's collider on as a trigger, so that s13_col can see the contact; 4 sends
// the wrench away.
void s13::dragWrench() {
  screwCheck += 1;
  if (screwCheck < 4) {
    offerWrench();
    BoxCollider& box = find(numbered("part", screwCheck)).get<BoxCollider>();
    box.setEnabled(true);
    box.isTrigger = true;
    return;
  }
  kWrench.move(*this, kWrenchGone,
               {.time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "firstPart"});
}

void s13::wrenchRotate() { kWrench.rockFor(*this, "wrenchStops", 2); }

void s13::wrenchStops() { wrenchBack("wrenchPos"); }

// The turning is over: the sound stops and the wrench bounces home, upright.
void s13::wrenchBack(std::string then) {
  if (isPlaying("wrenchsound")) stop("wrenchsound");
  kWrench.goHome(*this, {.time = 1, .easetype = Ease::easeOutBounce, .oncomplete = std::move(then)});
}

// screwCheck still names the fixing just loosened; it is raised only after the fall, when taskComp
// calls dragWrench. The wrench is home by then, so it is offered again without another move.
void s13::wrenchPos() {
  playRandom("voice");
  moveTo(numbered("part", screwCheck), {.x = kFixingGone.x,
                                        .y = kFixingGone.y,
                                        .islocal = true,
                                        .time = 0.7f,
                                        .easetype = Ease::easeOutBounce,
                                        .oncomplete = "taskComp"});
}

void s13::taskComp() {
  playEffect("hit3");
  play("hit3");
  playRandom("voice");
  dragWrench();
}

// ---- old parts --------------------------------------------------------------------------------

void s13::firstPart() {
  nextBtn += 1;
  if (nextBtn < 9) {
    const std::string old = numbered("part", nextBtn);
    setTap(old, true);
    scaleTo(old, {.x = 1.05f,
                  .y = 1.05f,
                  .time = 0.7f,
                  .easetype = Ease::easeOutSine,
                  .looptype = LoopType::pingPong});
    return;
  }
  log("parts removed");
  moveTo(newPart(1), {.x = kNewPartAt.x,
                      .y = kNewPartAt.y,
                      .islocal = true,
                      .time = 0.7f,
                      .easetype = Ease::easeOutBounce,
                      .oncomplete = "dragNewParts"});
}

void s13::tapParts(int num) {
  const std::string old = numbered("part", num);
  playEffect("hit2");
  play("hit2");
  // Switched off at once, so that a second tap during the slide can't run firstPart twice and skip
  // a part.
  setTap(old, false);
  SceneObject& o = find(old);
  o.setLocalScale({1, 1, 1});
  stopTweens(old);
  sprite(old).sortingOrder = 15;
  moveTo(old, {.x = kOldPartGone.x,
               .y = kOldPartGone.y,
               .islocal = true,
               .time = 0.7f,
               .easetype = Ease::easeOutBack,
               .oncomplete = "firstPart"});
}

// ---- new parts --------------------------------------------------------------------------------

void s13::dragNewParts() {
  find(newPart(newParts)).add<s13_drag>();
  // The marker stands over the outline of the part now offered.
  const Vec3 outline = find(newPart(newParts) + "a").position();
  SceneObject& pointer = find("pointer");
  // The old bobbing is stopped before the marker is placed anew. With an outline at y 1 it starts
  // at 1.9 and bobs down to 1.7, in world coordinates like the outline's own position.
  stopTweens("pointer");
  pointer.setPosition({outline.x, outline.y + kPointerAbove, 0});
  moveTo("pointer", {.y = outline.y + kPointerAbove - 0.2f,
                     .time = 0.5f,
                     .easetype = Ease::easeOutSine,
                     .looptype = LoopType::pingPong});
  show("pointer");
}

// Serves both the new parts and the screws. Once newParts has reached 6, calls fall through to the
// screws: the call after the last part offers screw 1, those after screws 1 and 2 offer 2 and 3,
// and the one after screw 3 brings the wrench back.
void s13::nextPartIn() {
  if (newParts < 6) {
    moveTo(newPart(newParts), {.x = kNewPartAt.x,
                               .y = kNewPartAt.y,
                               .islocal = true,
                               .time = 0.7f,
                               .easetype = Ease::easeOutBounce,
                               .oncomplete = "dragNewParts"});
    return;
  }
  log("fixed");
  screwCount += 1;
  if (screwCount < 4) {
    moveTo(numbered("part_", screwCount), {.x = kScrewAt.x,
                                           .y = kScrewAt.y,
                                           .islocal = true,
                                           .time = 0.7f,
                                           .easetype = Ease::easeOutBounce,
                                           .oncomplete = "dragScrews"});
    return;
  }
  log("screw fixed");
  // From here s13_col takes the wrench's contact as tightening; the switch has to come before the
  // wrench can be dragged again.
  GameManager::Instance().wrenchCheck = false;
  kWrench.move(*this, kWrench.home,
               {.time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragWrenchAgain"});
}

// ---- screws -----------------------------------------------------------------------------------

void s13::dragScrews() {
  find(numbered("part_", screwCount)).add<s13_drag>();
  // The hole's trigger serves twice, now for the screw and later for the wrench, which is why
  // dragWrenchAgain turns no collider on.
  BoxCollider& box = find(numbered("col", screwCount)).get<BoxCollider>();
  box.setEnabled(true);
  box.isTrigger = true;
}

// ---- tightening -------------------------------------------------------------------------------

void s13::dragWrenchAgain() {
  screwTight += 1;
  if (screwTight <= 3) {
    offerWrench();
    return;
  }
  log("scene end");
  hostShell("ShowWin");
  kWrench.move(*this, kWrenchGone, {.time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "shwnext"});
}

void s13::screwsFixing() { kWrench.rockFor(*this, "wrenchStopsA", 2); }

void s13::wrenchStopsA() { wrenchBack("wrenchRePos"); }

void s13::wrenchRePos() {
  playEffect("hit3");
  play("hit3");
  // wrenchBack has already brought the wrench home; this second move to the same place holds the
  // next offer back for its one second.
  kWrench.move(*this, kWrench.home,
               {.time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "dragWrenchAgain"});
}

// ---- the end ----------------------------------------------------------------------------------

void s13::shwnext() { growNext(*this, 0.8f); }

void s13::next() { loadScene(SceneIndex::tank); }

DERRICK_COMPONENT(s13)

}  // namespace derrick
