#pragma once
// Button: a tappable object. The scene file binds its press (finger down) to a method of a
// target object and, where needed, its release (finger up) to another; a non-zero argument is
// passed to the press method. Touches arrive through the object's collider, so a button whose
// collider is off does not react either. A finger that goes down while both are on belongs to the
// button until it lifts: its release calls only if tap handling is still on then, so a hold that
// outlasts its step (the step switched the button off) never reaches into the next one, while a
// choice that only turns its collider off still hears its finger lift. A press or release that no
// component of the target answers is a scene-data fault (see World::deliver).

#include <string>

#include "platform/core/registry.h"

namespace derrick {

class Button : public Component {
 public:
  static void describe(Fields<Button>& f);

  ObjectRef target;  // whose components receive the calls; empty: the button's own object
  std::string press;
  std::string release;
  int argument = 0;
  bool tapEnabled = true;

  void setTapEnabled(bool on) { tapEnabled = on; }
  [[nodiscard]] bool takesTouches() const override { return true; }
  void touchDown(const Touch&) override;
  void touchUp(const Touch&) override;

 private:
  [[nodiscard]] SceneObject& receiver() const;
};

}  // namespace derrick
