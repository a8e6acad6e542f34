/*
 * Turns flat parameter lists into tween requests and direct writes on objects found by name. The
 * nine request methods share one path: the object is found, the curve number and, for the looping
 * ones, the loop number become enum values, and the completion is addressed through Obj. The
 * methods further down write rotation, position, scale or sprite state at once and start no tween.
 * The component declares no fields of its own, so its calls affect each other only through the
 * objects they touch.
 */
#include "frame/zelmos.h"

#include <string>

#include "frame/by_name.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {

// Turns a null Obj into an empty reference, which leaves the completion with the tweened object.
// Callers may therefore pass nullptr without a check of their own.
ObjectRef receiver(SceneObject* Obj) { return Obj ? Obj->ref() : ObjectRef{}; }

}  // namespace

// An unknown number is a scene-data fault; in play the request still runs, on the plain curve,
// so the step its completion names still comes.
Ease Zelmos::curve(int EasingEffect) {
  // An unknown number gives an empty result and falls through to the report, which names the
  // scene, the object and the number so the bad value can be traced.
  if (auto e = easeFromNumber(EasingEffect)) return *e;
  world().dataFault(world().sceneName() + ": Zelmos on '" + object().name() + "': no easing curve number " +
                    std::to_string(EasingEffect));
  return Ease::linear;
}

// Falls back to no looping, so a request with an unknown loop number runs once and ends instead of
// repeating.
LoopType Zelmos::loop(int loopEffect) {
  if (auto l = loopTypeFromNumber(loopEffect)) return *l;
  world().dataFault(world().sceneName() + ": Zelmos on '" + object().name() + "': no loop mode number " +
                    std::to_string(loopEffect));
  return LoopType::none;
}

// ---- tween requests ---------------------------------------------------------------------------

void Zelmos::Rotations(std::string_view name, float RotationZ, float time, float delay, int EasingEffect,
                       std::string_view CompleteFunc, SceneObject* Obj) {
  // A duration is given, so a turn of 10 degrees and one of 300 take equally long.
  rotateTo(world().find(name), {.z = RotationZ,
                                .time = time,
                                .delay = delay,
                                .easetype = curve(EasingEffect),
                                .oncomplete = std::string(CompleteFunc),
                                .oncompletetarget = receiver(Obj)});
}

void Zelmos::RotationsSpeed(std::string_view name, float RotationZ, float speed, float delay,
                            int EasingEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  // A speed in place of a time: the farther the turn, the longer it lasts. The angle is local as
  // well, so swapping Rotations for this method under a turned parent also changes where the
  // object ends up.
  rotateTo(world().find(name), {.z = RotationZ,
                                .islocal = true,
                                .speed = speed,
                                .delay = delay,
                                .easetype = curve(EasingEffect),
                                .oncomplete = std::string(CompleteFunc),
                                .oncompletetarget = receiver(Obj)});
}

// Paced by speed, whereas MovesLoop and ScalesLoop take a time just before the delay. A number
// copied from one of those calls means something else here.
void Zelmos::RotationsLoop(std::string_view name, float RotationZ, float speed, float delay, int EasingEffect,
                           int loopEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  rotateTo(world().find(name), {.z = RotationZ,
                                .islocal = true,
                                .speed = speed,
                                .delay = delay,
                                .easetype = curve(EasingEffect),
                                .looptype = loop(loopEffect),
                                .oncomplete = std::string(CompleteFunc),
                                .oncompletetarget = receiver(Obj)});
}

// Of the three move methods this alone sets islocal. Under an unscaled, unturned parent at x 5, a
// PosX of 2 ends at scene x 7 here, but at scene x 2 through MovesSpeed or MovesLoop.
void Zelmos::Moves(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
                   std::string_view CompleteFunc, SceneObject* Obj) {
  moveTo(world().find(name), {.x = PosX,
                              .y = PosY,
                              .islocal = true,
                              .time = time,
                              .delay = delay,
                              .easetype = curve(EasingEffect),
                              .oncomplete = std::string(CompleteFunc),
                              .oncompletetarget = receiver(Obj)});
}

void Zelmos::MovesSpeed(std::string_view name, float PosX, float PosY, float speed, float delay,
                        int EasingEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  moveTo(world().find(name), {.x = PosX,
                              .y = PosY,
                              .speed = speed,
                              .delay = delay,
                              .easetype = curve(EasingEffect),
                              .oncomplete = std::string(CompleteFunc),
                              .oncompletetarget = receiver(Obj)});
}

// With loopEffect 0 this is a single timed move to a scene point, which Moves cannot give because
// its target is local.
void Zelmos::MovesLoop(std::string_view name, float PosX, float PosY, float time, float delay,
                       int EasingEffect, int loopEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  moveTo(world().find(name), {.x = PosX,
                              .y = PosY,
                              .time = time,
                              .delay = delay,
                              .easetype = curve(EasingEffect),
                              .looptype = loop(loopEffect),
                              .oncomplete = std::string(CompleteFunc),
                              .oncompletetarget = receiver(Obj)});
}

// PosX and PosY are scale factors here, not positions: 1 and 1 bring the object to its unscaled
// size.
void Zelmos::Scales(std::string_view name, float PosX, float PosY, float time, float delay, int EasingEffect,
                    std::string_view CompleteFunc, SceneObject* Obj) {
  scaleTo(world().find(name), {.x = PosX,
                               .y = PosY,
                               .time = time,
                               .delay = delay,
                               .easetype = curve(EasingEffect),
                               .oncomplete = std::string(CompleteFunc),
                               .oncompletetarget = receiver(Obj)});
}

void Zelmos::ScalesSpeed(std::string_view name, float PosX, float PosY, float speed, float delay,
                         int EasingEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  scaleTo(world().find(name), {.x = PosX,
                               .y = PosY,
                               .speed = speed,
                               .delay = delay,
                               .easetype = curve(EasingEffect),
                               .oncomplete = std::string(CompleteFunc),
                               .oncompletetarget = receiver(Obj)});
}

// With loopEffect 2 and targets of 1.1, an object at scale 1 swells to 1.1 and shrinks back, over
// and over.
void Zelmos::ScalesLoop(std::string_view name, float PosX, float PosY, float time, float delay,
                        int EasingEffect, int loopEffect, std::string_view CompleteFunc, SceneObject* Obj) {
  scaleTo(world().find(name), {.x = PosX,
                               .y = PosY,
                               .time = time,
                               .delay = delay,
                               .easetype = curve(EasingEffect),
                               .looptype = loop(loopEffect),
                               .oncomplete = std::string(CompleteFunc),
                               .oncompletetarget = receiver(Obj)});
}

// ---- at once ----------------------------------------------------------------------------------

void Zelmos::LocalRotation(std::string_view Name, float XRot, float YRot, float ZRot) {
  world().find(Name).setLocalEulerAngles({XRot, YRot, ZRot});
}

// Sets the angle in the scene. Under a parent turned 90 degrees about z, a ZRot of 0 stands the
// object upright here, whereas LocalRotation with 0 leaves it turned 90 along with its parent.
void Zelmos::EulerAngleRotation(std::string_view Name, float XRot, float YRot, float ZRot) {
  world().find(Name).setEulerAngles({XRot, YRot, ZRot});
}

void Zelmos::LocalPosition(std::string_view Name, float XPos, float YPos) {
  world().find(Name).setLocalPosition({XPos, YPos, 0});
}

void Zelmos::LocalScale(std::string_view Name, float XScale, float YScale) {
  // The z scale is written as 0 too, whatever it was before.
  world().find(Name).setLocalScale({XScale, YScale, 0});
}

void Zelmos::ChangeSprite(std::string_view Name, std::string_view ChangeName) {
  SceneObject& o = world().find(Name);
  if (world().isStandIn(o)) return;  // already reported as missing
  // The result of setSprite tells whether the change worked; a false one becomes a fault that
  // names both the object and the picture.
  if (!o.get<Sprite>().setSprite(std::string(ChangeName)))
    world().dataFault(world().sceneName() + ": Zelmos: the sprite of '" + o.name() + "' has no picture '" +
                      std::string(ChangeName) + "'");
}

void Zelmos::Clr(std::string_view Name, float Oppacity) { setAlpha(world(), Name, Oppacity); }

void Zelmos::ClrIngredients(std::string_view Name, float Clr1, float Clr2, float Clr3, float Oppacity) {
  // Brings the channels to 0..1: 255, 128, 0 with Oppacity 255 gives about 1, 0.5, 0, 1. An
  // Oppacity of 1, which is opaque in Clr, is only 1/255 here.
  world().find(Name).get<Sprite>().color = {Clr1 / 255.0f, Clr2 / 255.0f, Clr3 / 255.0f, Oppacity / 255.0f};
}

void Zelmos::SortingOrders(std::string_view Name, int OrderLayer) {
  world().find(Name).get<Sprite>().sortingOrder = OrderLayer;
}

DERRICK_COMPONENT(Zelmos)

}  // namespace derrick
