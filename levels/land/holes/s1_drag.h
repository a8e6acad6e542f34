#pragma once
// s1_drag: the drag handle of the drill ("drill") and of the hammer ("hammerPick") in the first
// land level. The drill lifts its bit "driller" and marks "pointer" + holeCol; the hammer lifts
// its head "hammer" and marks "pointer_" + nailCount. The drop is taken by CollisionScript on the
// target, which removes this handle; a release short of it springs the object back home.

#include "frame/drag.h"

namespace derrick {

class s1_drag : public LevelDragHandle {
 protected:
  // Read from "driller" for both objects.
  [[nodiscard]] int homeSortingOrder() override;
  void downWork() override;
  void releaseWork() override;

 private:
  [[nodiscard]] bool isDrill() const;
  [[nodiscard]] bool isHammer() const;
};

}  // namespace derrick
