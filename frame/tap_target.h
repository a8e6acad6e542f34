#pragma once
// TapTarget: a button the child taps once, when it is offered. Offering it shows its marker
// (a pointer, white at alpha 1) and switches its tap handling on; the tap switches both off again
// and spins the target two turns (±1080°, linear) with a completion to the level. A target takes
// no tap before it is offered and exactly one after each offer, however the call arrives.
//
//   TapTarget valve{"valve", "pointer1"};
//   void s4::showValve() { kTires.stop(world()); valve.offer(world()); }
//   void s4::tapValve() {
//     if (!valve.take(*this, {.z = 1080, .time = 1, .oncomplete = "pourOil"})) return;
//     ...
//   }
//
// A target that does something else when tapped (a lid that swings open) takes the tap with
// take(world) and moves itself.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

class TapTarget {
 public:
  constexpr TapTarget(std::string_view target, std::string_view pointer)
      : target_(target), pointer_(pointer) {}

  // Not offered: tap handling off, marker hidden.
  void withhold(World& world);
  // Marker shown, tap handling on; the next tap is taken.
  void offer(World& world);
  [[nodiscard]] bool offered() const { return offered_; }

  // The spin a tap starts: rotation to z in `time` seconds, linear; its completion (with its
  // parameter, if any) goes to the receiver's object.
  struct Turn {
    float z = 0;
    float time = 0;
    std::string oncomplete{};
    std::optional<int> oncompleteparams{};
  };
  // The tap: false, and nothing happens, unless the target is offered; otherwise marker and tap
  // handling go off and, with a turn, the target spins.
  [[nodiscard]] bool take(World& world);
  [[nodiscard]] bool take(Component& receiver, Turn turn);

 private:
  void setOn(World& world, bool on);

  std::string_view target_;
  std::string_view pointer_;
  bool offered_ = false;
};

}  // namespace derrick
