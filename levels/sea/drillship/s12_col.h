#pragma once
// s12_col, on the drop target "shipCol" and on the dig spot "holeCol"; it acts by its own
// object's name. On the ship it seats the iron pipe, then each pipe in play, the moment it
// touches while held; in the dig spot each stay of the crusher turns it, and the first stay
// after a press of the red button makes the hole grow.

#include "platform/core/registry.h"

namespace derrick {

class s12_col : public Component {
 public:
  void triggerEnter(SceneObject& other) override;
  void triggerStay(SceneObject& other) override;
};

}  // namespace derrick
