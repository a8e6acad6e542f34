#pragma once
// ScrollScript: moves its object every frame by speed × direction (per axis) along its own axes;
// 3 units a second to the left unless the scene says otherwise.

#include "platform/core/registry.h"

namespace derrick {

class ScrollScript : public Component {
 public:
  static void describe(Fields<ScrollScript>& f) {
    f("speed", &ScrollScript::speed)("direction", &ScrollScript::direction);
  }
  void update() override;

  Vec2 speed{3, 0};
  Vec2 direction{-1, 0};
};

}  // namespace derrick
