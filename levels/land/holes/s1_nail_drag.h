#pragma once
// s1_nail_drag: the drag handle of the nails ("nail" + nailCount) and of the wires (tagged
// "wires") in the first land level. A nail is taken by CollisionScript on its hole; a wire snaps
// in by the proximity test once it lies within 0.5 of its outline (its name + "a"), which then
// shows in its place, under "wires".

#include "frame/drag.h"

namespace derrick {

class s1_nail_drag : public LevelDragHandle {
 protected:
  void downWork() override;
  void dragWork() override;
  void releaseWork() override;

 private:
  [[nodiscard]] bool isNail() const;
  [[nodiscard]] bool isWire() const;
  // Removes this handle last: nothing of it may be touched afterwards.
  void placeWire();
};

}  // namespace derrick
