#include "frame/grow_in.h"

#include "frame/by_name.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"

namespace derrick {

void growIn(Component& receiver, std::string_view name, float scale, std::string oncomplete) {
  scaleTo(receiver.world().find(name), {.x = scale,
                                        .y = scale,
                                        .time = 0.7f,
                                        .easetype = Ease::easeOutElastic,
                                        .oncomplete = std::move(oncomplete),
                                        .oncompletetarget = receiver.object().ref()});
}

void growNext(Component& receiver, float scale, std::string oncomplete, std::optional<Vec3> at) {
  growIn(receiver, kNextButton, scale, std::move(oncomplete));
  World& world = receiver.world();
  if (!at) at = world.system<Input>().actionPoint();
  ParticleEmitter& burst = world.find(kEndTask).get<ParticleEmitter>();
  if (at) {
    at->z = burst.object().position().z;
    burst.playAt(*at);
  } else {
    burst.play();
  }
  playSound(world, kEndTask);
}

}  // namespace derrick
