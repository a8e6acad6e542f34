/*
 * Moves a vehicle between two lanes and plays out a crash. The lane buttons write a fixed local
 * position and then tell laneChanged which lane it was. A crash reads both objects while the
 * obstacle still exists, then destroys it, stops the tweens and switches the buttons off. It
 * leaves a CrashShow on the vehicle, which shakes until its time is up and removes itself.
 */
#include "frame/lanes.h"

#include <cmath>

#include "frame/button_state.h"
#include "frame/grow_in.h"
#include "frame/picture_copy.h"
#include "platform/audio/audio_source.h"
#include "platform/input/reach.h"
#include "platform/render/overlay.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

void setLaneButtons(World& world, bool on) {
  for (std::string_view button : {kDownButton, kUpButton}) {
    setTap(world, button, on);
    showButtonAs(world, button, on ? ButtonLook::full : ButtonLook::dimmed);
  }
}

void crash(World& world, SceneObject& vehicle, SceneObject& obstacle, std::string_view crashSound) {
  world.log("end*******");
  const Reach reach(world);
  Vec3 met = (reach.centre(vehicle) + reach.centre(obstacle)) * 0.5f;
  met.z = 0;
  if (ParticleEmitter* burst = vehicle.tryGet<ParticleEmitter>()) burst->playAt(met);
  // On the vehicle, so that the crash makes no scene object: the obstacle's picture is drawn
  // on the overlay.
  vehicle.add<CrashShow>().picture = picturesOf(obstacle);
  world.find(crashSound).get<AudioSource>().volume = 0;
  // Must come after the meeting point and the pictures are taken, as both are read from the live
  // obstacle.
  obstacle.destroy();
  stopTweens(vehicle);
  stopTweens(world.find("Main Camera"));
  setLaneButtons(world, false);
}

void LaneDrive::UpBtn() {
  find(lanes_.vehicle).setLocalPosition(lanes_.upper);
  laneChanged(true);
}

void LaneDrive::DownBtn() {
  find(lanes_.vehicle).setLocalPosition(lanes_.lower);
  laneChanged(false);
}

bool LaneDrive::tapChangesNothing(const SceneObject& button) const {
  const bool up = button.name() == kUpButton;
  if (!up && button.name() != kDownButton) return false;
  // A lane is its height: the tanker drives into the upper lane before a button has placed it.
  const SceneObject* vehicle = world().tryFind(lanes_.vehicle);
  // With lanes at y -0.1 and -1.47, a vehicle at -0.1 gives true for the upper button and false
  // for the lower. A missing vehicle gives false.
  return vehicle && std::abs(vehicle->localPosition().y - (up ? lanes_.upper : lanes_.lower).y) < 1e-4f;
}

namespace {

void nudgeAll(SceneObject& o, Vec2 by) {
  // Overwrites the offset and leaves the object's position alone, so shakes never add up and the
  // lane check is not disturbed.
  if (Sprite* s = o.tryGet<Sprite>()) s->nudge = by;
  for (SceneObject* c : o.children()) nudgeAll(*c, by);
}

}  // namespace

void CrashShow::shake(float amount) {
  // The swing shrinks with amount: halfway, at 0.35 s, amount is 0.5 and x stays within 0.045.
  const Vec2 by{0.09f * amount * std::sin(t_ * 70), 0.05f * amount * std::cos(t_ * 53)};
  nudgeAll(object(), by);
  world().system<Overlay>().show(*this, shifted(picture, {-by.x * 1.5f, by.y, 0}, amount));
}

void CrashShow::update() {
  t_ += world().clock().deltaTime;
  if (t_ < kTime) {
    shake(1 - t_ / kTime);
    return;
  }
  // A nudge stays until overwritten, so without this the sprites would keep their last offset.
  nudgeAll(object(), {});
  object().remove(*this);  // and its picture with it
}

DERRICK_COMPONENT(CrashShow)

const MethodTable& LaneDrive::methods() const {
  static const MethodTable t{method<&LaneDrive::UpBtn>("UpBtn"), method<&LaneDrive::DownBtn>("DownBtn")};
  return t;
}

void LaneDrive::offerReplay() {
  scaleTo("replay", {.x = 1, .y = 1, .time = 0.7f, .easetype = Ease::easeOutElastic});
}

// The child steered the vehicle home: the burst is there.
void LaneDrive::offerNext(std::string oncomplete) {
  const SceneObject* vehicle = world().tryFind(lanes_.vehicle);
  growNext(*this, 0.8f, std::move(oncomplete),
           vehicle ? std::optional<Vec3>(Reach(world()).centre(*vehicle)) : std::nullopt);
}

}  // namespace derrick
