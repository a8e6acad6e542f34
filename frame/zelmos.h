#pragma once
// Zelmos: common shapes of tween requests and sprite changes under fixed parameter lists, for
// scenes that carry it. Each operation finds its object by exact name at the moment of the call.
// Curves and loop modes come as numbers (21 linear, 24 easeOutBounce; loop 0 none, 1 loop,
// 2 ping-pong); Obj receives the completion, nullptr meaning the tweened object itself.
//
// Which keys each request gives is part of its contract: "Rotations", "MovesSpeed" and
// "MovesLoop" work in scene values, "RotationsSpeed", "RotationsLoop" and "Moves" relative to the
// parent; scales are always local and never give z.

#include <string_view>

#include "platform/core/registry.h"
#include "platform/tween/tween.h"

namespace derrick {

class Zelmos : public Component {
 public:
  // ---- tween requests -------------------------------------------------------------------------
  void Rotations(std::string_view name, float RotationZ, float time, float delay, int EasingEffect,
                 std::string_view CompleteFunc, SceneObject* Obj);
  void RotationsSpeed(std::string_view name, float RotationZ, float speed, float delay, int EasingEffect,
                      std::string_view CompleteFunc, SceneObject* Obj);
  void RotationsLoop(std::string_view name, float RotationZ, float speed, float delay, int EasingEffect,
                     int loopEffect, std::string_view CompleteFunc, SceneObject* Obj);
  void Moves(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
             std::string_view CompleteFunc, SceneObject* Obj);
  void MovesSpeed(std::string_view name, float PosX, float PosY, float speed, float delay, int EasingEffect,
                  std::string_view CompleteFunc, SceneObject* Obj);
  void MovesLoop(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
                 int loopEffect, std::string_view CompleteFunc, SceneObject* Obj);
  void Scales(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
              std::string_view CompleteFunc, SceneObject* Obj);
  void ScalesSpeed(std::string_view name, float PosX, float PosY, float speed, float delay, int EasingEffect,
                   std::string_view CompleteFunc, SceneObject* Obj);
  void ScalesLoop(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
                  int loopEffect, std::string_view CompleteFunc, SceneObject* Obj);

  // ---- at once --------------------------------------------------------------------------------
  void LocalRotation(std::string_view Name, float XRot, float YRot, float ZRot);
  void EulerAngleRotation(std::string_view Name, float XRot, float YRot, float ZRot);
  // z becomes 0, whatever it was.
  void LocalPosition(std::string_view Name, float XPos, float YPos);
  void LocalScale(std::string_view Name, float XScale, float YScale);
  // A picture of the sprite's own collection, by name.
  void ChangeSprite(std::string_view Name, std::string_view ChangeName);
  // White at Oppacity (0..1).
  void Clr(std::string_view Name, float Oppacity);
  // All four on the 0..255 scale.
  void ClrIngredients(std::string_view Name, float Clr1, float Clr2, float Clr3, float Oppacity);
  void SortingOrders(std::string_view Name, int OrderLayer);

 private:
  [[nodiscard]] Ease curve(int EasingEffect);
  [[nodiscard]] LoopType loop(int loopEffect);
};

}  // namespace derrick
