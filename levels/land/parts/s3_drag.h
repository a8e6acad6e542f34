#pragma once
// s3_drag: the drag handle of the third land level, on the part now offered ("part" +
// partCount) and on the wrench. A part shows its outline (its name + "a") at half while held and
// snaps onto it once it lies strictly within 1.4 of it on both axes; the outline then shows in
// its place, under "parts". The wrench is taken by CollisionScript on the bolt now offered.

#include "frame/drag.h"

namespace derrick {

class s3_drag : public LevelDragHandle {
 public:
  static constexpr float kMargin = 1.4f;

 protected:
  void downWork() override;
  void dragWork() override;
  void releaseWork() override;

 private:
  [[nodiscard]] bool isPart() const;
  [[nodiscard]] bool isWrench() const;
};

}  // namespace derrick
