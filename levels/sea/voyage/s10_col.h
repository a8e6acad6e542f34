#pragma once
// s10_col, on the ship: a stone that meets it ends the voyage where it is.

#include "frame/lanes.h"

namespace derrick {

class s10_col : public ObstacleContact {
 public:
  s10_col() : ObstacleContact("stones") {}

 protected:
  void met(SceneObject& stone) override;
};

}  // namespace derrick
