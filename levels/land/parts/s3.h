#pragma once
// s3: the third land level. Sixteen loose parts of a well head pop up; the one now offered pulses
// and snaps onto its outline once it is dragged close enough (s3_drag). Then the wrench slides
// in and tightens five bolts in turn: dragged onto the marked bolt it snaps on and rocks, and
// after a while springs home for the next (this level's branch of CollisionScript). After the
// fifth the wrench leaves and "next" grows in. GameManager's partCount and colCount carry the
// progress; the controller keeps none of its own.
//
// Index
//   assembly .... dragParts, shwPart (from s3_drag)
//   bolts ....... dragWrench, wrenchPos (from CollisionScript's stopWrench), particles
//   the end ..... shwnext, next

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/wrench.h"

namespace derrick {

class s3 : public Controller {
 public:
  static constexpr int kParts = 16;
  static constexpr int kBolts = 5;
  static constexpr Vec2 kBoltAt[kBolts] = {
      {1.85f, -0.96f}, {2.45f, -0.29f}, {2.04f, 1.38f}, {-0.06f, 1.46f}, {-2.33f, 0.94f}};
  static constexpr Wrench kWrench{
      .home = {-3.03f, -0.93f}, .bolts = kBoltAt, .rockAngle = -30, .swingTime = 0.2f};
  static constexpr Vec2 kWrenchGone{-6.27f, -0.93f};

  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  void dragParts();
  void shwPart();
  void wrenchPos();

 private:
  void begin() override;
  void dragWrench();
  void particles();
  void shwnext();
  void next();
};

}  // namespace derrick
