#pragma once
// s6, the tanker drive through traffic (scene 7): the tanker drives onto the road, the lane panel
// slides in, then the camera travels along the road for 20 s with the tanker fixed to it while the
// timed routines Car1 and Car2 send cars along both lanes, each instance starting two more, so
// the traffic grows denser. A car that touches the tanker ends the drive (s6_col calls stopAll,
// "replay" grows in); the camera's arrival clears the road and grows "next" in.

#include <string_view>

#include "frame/lanes.h"
#include "frame/wheels.h"
#include "platform/time/time.h"

namespace derrick {

inline constexpr Wheels kTankerTires{"tire", 5};

// The picture resource both roads show: "road2" once the sea route has set wrenchCheck,
// "s7/road" otherwise (the scene lists both under its PictureResources).
[[nodiscard]] std::string_view roadPicture(bool wrenchCheck);

class s6 : public LaneDrive {
 public:
  s6() : LaneDrive({.vehicle = "tanker", .upper = {-4.7f, -1.18f, 1}, .lower = {-4.7f, -2.18f, 1}}) {}
  static void describe(Fields<s6>& f);

  void stopTanker();
  void shwControllers();
  void factoryArea();
  // s6_col, when a car has touched the tanker.
  void stopAll();
  void shwnext();
  void tapReplay();
  void next();
  Routine Car1();
  Routine Car2();

  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

  ObjectRef car1, car2;                              // lower-lane templates, set in the scene
  ObjectRef car3, car4;                              // upper-lane templates
  ObjectRef tempCar1, tempCar2, tempCar3, tempCar4;  // the newest copy of each
  // Cars made so far, for the whole run of the game: a replay goes on numbering from here.
  static int car1Count;  // lower lane: "car" + N
  static int car2Count;  // upper lane: "car_" + N

 protected:
  void begin() override;
  // The newest upper-lane car only touches the tanker while the tanker is in the upper lane.
  void laneChanged(bool upper) override;

 private:
  void makeCar(const ObjectRef& from, ObjectRef& held, int& counter, std::string_view prefix, float x,
               float y);
};

}  // namespace derrick
