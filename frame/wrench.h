#pragma once
// The wrench of the repair levels (the bolts of the third land level, s3; the fixings and the
// screws of the fourth sea level, s13). Dragged onto the bolt now offered, it snaps on while
// still held, rocks back and forth, and after a while goes home for the next bolt. The level
// states its numbers once and keeps its own names for the timed call and the completions:
//
//   inline constexpr Vec2 kBolts[] = {{1.85f, -0.96f}, {2.45f, -0.29f}, {2.04f, 1.38f}, ...};
//   inline constexpr Wrench kWrench{.home = {-3.03f, -0.93f}, .bolts = kBolts,
//                                   .rockAngle = -30, .swingTime = 0.2f};
//
//   // the bolt branch of CollisionScript, on "col" + colCount, when "wrench" enters:
//   kWrench.snap(w, gm.colCount);                 // its handle gone, tweens stopped, on the bolt
//   kWrench.rockFor(self, "stopWrench", 2);       // rocks; stopWrench on the responder in 2 s
//   // wrenchPos, on the controller, reached from stopWrench:
//   kWrench.goHome(*this, {.time = 1, .delay = 0.5f, .easetype = Ease::easeInOutElastic,
//                          .oncomplete = "particles"});
//
// Sorting order: the lift gives the wrench 60 and, its handle gone, no release puts it back. A
// level that sets another at the bolt says so (orderAtBolt: 18 at sea). The next handle records
// whatever the wrench has then as its own, so a later failed drop restores that.

#include <optional>
#include <span>
#include <string_view>

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace derrick {

// A held object (the wrench, a screw) taken at its target while the finger still holds it: its
// drag handle goes, so the release that follows does nothing; its tweens stop; it sits at the
// local position `at`, z 0; and with `order` its sorting order changes, else it keeps the lift's.
void snapHeld(SceneObject& held, Vec2 at, std::optional<int> order = {});

struct Wrench {
  std::string_view name = "wrench";
  Vec2 home{};                       // its local resting place between bolts
  std::span<const Vec2> bolts{};     // its local snap positions, for bolts 1, 2, ...
  float rockAngle = 0;               // the turn about its own z at a bolt (negative: clockwise)
  float swingTime = 0;               // seconds of one swing between that turn and upright
  std::optional<int> orderAtBolt{};  // its sorting order from the bolt on; none: the lift's

  // Whether it is offered: it carries its drag handle, at home or in the child's hand. On a bolt
  // and on its way home it has none, so a contact then is not a new one.
  [[nodiscard]] bool offered(World& world) const;
  // At bolt n (1-based), while still held: snapHeld on the bolt's position.
  SceneObject& snap(World& world, int n) const;
  // Turns by rockAngle, then swings back to upright and out again, linear, until stopped; after
  // `seconds` of game time, `method` is called by name on `timer` (the level's timed return).
  void rockFor(Component& timer, std::string_view method, float seconds) const;
  // A move to a local point (its home, or away off the screen) by the request, which gives the
  // level's time, delay, curve and completion. The completion goes to `receiver`'s object unless
  // the request names another.
  void move(Component& receiver, Vec2 to, TweenRequest request) const;
  // The return: rocking stops, it stands upright (local rotation 0) and moves to its home.
  void goHome(Component& receiver, TweenRequest request) const;
};

}  // namespace derrick
