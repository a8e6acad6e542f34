#pragma once
// Wheels: a numbered family of wheels ("tire" + 1..5, "tyre" + 1..8) that turn while their
// vehicle drives and stand still when it stops. Each member is found by name at the moment of
// the call, so one family reaches whichever vehicle's wheels are active (the well site's two
// machines both have "tire1" and "tire2").
//
//   inline constexpr Wheels kTires{"tire", 5};
//   kTires.spin(world(), {.z = -1080, .time = 1.8f});  // two clockwise turns every 1.8 s
//   kTires.stop(world());
//
// A spin is a linear, looping rotation request with no completion. Pausing and resuming keep it
// where it is; a spin identical to the one a wheel has (running or paused) is dropped, so
// resume() then spin() carries a paused spin on.
//
// A drive moves the vehicle to a point relative to its parent, linearly, with the completion to
// the receiver's object, while the family spins; the level stops the wheels when it arrives:
//   kTires.drive(*this, "tanker", {.x = -5.37f, .y = 2.12f, .time = 3, .oncomplete = "showValve",
//                                  .spin = {.z = -1080, .time = 1.8f}});

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

// In the order of a tween request's keys.
struct WheelSpin {
  float z = 0;  // the rotation target of each loop, in degrees
  bool islocal = false;
  std::optional<float> time{}, speed{};
  float delay = 0;
};

// In the order of a tween request's keys: where the vehicle goes (local), in what time, what it
// calls on arrival; then how its wheels turn meanwhile.
struct Drive {
  float x = 0, y = 0;
  float time = 0;
  std::string oncomplete{};
  WheelSpin spin{};
};

// One wheel that is not a member of a family (a car's wheel, found as its child).
void spinWheel(SceneObject& wheel, const WheelSpin& spin);

class Wheels {
 public:
  constexpr Wheels(std::string_view base, int count) : base_(base), count_(count) {}

  void spin(World& world, const WheelSpin& spin) const;
  // Every request on each wheel ends; the wheels stay at the angle they have.
  void stop(World& world) const;
  void pause(World& world) const;
  void resume(World& world) const;
  void drive(Component& receiver, std::string_view vehicle, const Drive& drive) const;

  // base + n, n in 1..count.
  [[nodiscard]] std::string member(int n) const;
  [[nodiscard]] int count() const { return count_; }

 private:
  template <class F>
  void each(World& world, F&& f) const;

  std::string_view base_;
  int count_ = 0;
};

}  // namespace derrick
