/*
 * Answers one contact step of a dig: the crusher's animator is enabled on every call, but the
 * hole, camera, effect and sound start only while armed is true. That call clears armed, so the
 * caller must set it again for another stroke.
 */
#include "frame/dig.h"

#include "frame/sounds.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"

namespace derrick {

bool digStay(World& world, bool& armed, const DigStroke& stroke) {
  world.find(stroke.crusher).get<Animator>().setEnabled(true);
  if (!armed) return false;
  SceneObject& hole = world.find(stroke.hole);
  resumeTweens(hole);
  scaleTo(hole, stroke.growth);
  if (stroke.camera) {
    SceneObject& camera = world.find("Main Camera");
    resumeTweens(camera);
    moveTo(camera, *stroke.camera);
  }
  if (!stroke.effect.empty())
    if (auto& effect = world.find(stroke.effect).get<ParticleEmitter>(); !effect.isPlaying()) effect.play();
  if (!stroke.sound.empty()) SoundController::Inst(world).SoundPlaying(stroke.sound);
  armed = false;
  return true;
}

}  // namespace derrick
