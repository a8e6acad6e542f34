#pragma once
// s12_col, on the drop target "shipCol" and on the dig spot "holeCol"; it acts by its own
// object's name. On the ship it seats the iron pipe, then each pipe in play, the moment it
// touches while held; in the dig spot each stay of the crusher turns it, and the first stay
// after a press of the red button makes the hole grow.

#include "frame/by_name.h"
#include "platform/core/registry.h"

namespace derrick {

class s12;

class s12_col : public Component, public ByName<s12_col> {
 public:
  void triggerEnter(SceneObject& other) override;
  void triggerStay(SceneObject& other) override;

 private:
  // The burst and the clunk of a part set in place; returns the controller, for its next step.
  s12& seated();
};

}  // namespace derrick
