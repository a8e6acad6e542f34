#pragma once
// s10, the ship voyage (scene 11): the camera sails left at one unit a second with the ship fixed
// to it; the lane buttons put the ship into the upper or the lower lane. A stone ends the voyage
// (s10_col calls stopAll, "replay" grows in); the end of the voyage slides the panel away and
// grows "next" in, which then bobs.

#include "frame/lanes.h"

namespace derrick {

class s10 : public LaneDrive {
 public:
  s10() : LaneDrive({.vehicle = "ship", .upper = {-0.33f, -0.1f, 6}, .lower = {-0.33f, -1.47f, 6}}) {}

  // s10_col, when the ship has hit a stone.
  void stopAll();

  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

 protected:
  void begin() override;

 private:
  void stopShip();
  void shwnext();
  void btnEffect();
  void tapReplay();
  void next();
};

}  // namespace derrick
