#pragma once
// s13_drag: the drag handle of the fourth sea level, on the wrench, on the new part now offered
// (tagged "parts") and on the screw now offered (tagged "screws"). The wrench marks the fixing or
// hole it is offered to, a screw its hole; a part shows its outline (its name + "a") at half and
// snaps onto it once it lies strictly within 1.0 of it on both axes. The wrench and the screws
// are taken by s13_col on their targets.

#include <string>

#include "frame/drag.h"

namespace derrick {

class s13_drag : public LevelDragHandle {
 public:
  static constexpr float kMargin = 1.0f;

 protected:
  void downWork() override;
  void dragWork() override;
  void releaseWork() override;

 private:
  [[nodiscard]] bool isWrench() const { return object().name() == "wrench"; }
  [[nodiscard]] bool isPart() const { return object().tag() == "parts"; }
  [[nodiscard]] bool isScrew() const { return object().tag() == "screws"; }
  // The marker of the wrench: the fixing it loosens, or the screw it tightens.
  [[nodiscard]] static std::string wrenchMarker();
  [[nodiscard]] static std::string screwMarker();
  // Removes this handle: nothing of it may be touched afterwards.
  void placePart();
};

}  // namespace derrick
