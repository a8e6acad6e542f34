#pragma once
// s13_col: the trigger responder of the fourth sea level, placed by the scene on the three
// fixings "part" + 1..3 and the three holes "col" + 1..3. The wrench snaps onto the fixing it
// loosens (while GameManager's wrenchCheck is set) or the hole whose screw it tightens; a screw
// snaps into its hole. Each acts only for the object now offered, on its own target.

#include "frame/by_name.h"
#include "platform/core/registry.h"

namespace derrick {

class s13_col : public Component, public ByName<s13_col> {
 public:
  void triggerEnter(SceneObject& other) override;

 private:
  void wrenchArrives(SceneObject& other);
  void screwArrives(SceneObject& other);
};

}  // namespace derrick
