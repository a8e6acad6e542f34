#pragma once
// s6_col, on the tanker and on the despawn zone "carsCollider": a car that meets the tanker ends
// the drive; a car that reaches the despawn zone goes.

#include "frame/lanes.h"

namespace derrick {

class s6_col : public ObstacleContact {
 public:
  s6_col() : ObstacleContact("cars") {}

 protected:
  void met(SceneObject& car) override;
};

}  // namespace derrick
