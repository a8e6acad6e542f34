/*
 * Switches the oil particles and their sound on and off as a pair.
 */
#include "frame/pour.h"

#include "frame/sounds.h"
#include "platform/render/particles.h"
#include "platform/time/time.h"

namespace derrick {

void startPouring(World& world) {
  playSound(world, kPouringSound);
  world.find(kOilStream).get<ParticleEmitter>().play();
}

void stopPouring(World& world) {
  stopSound(world, kPouringSound);
  world.find(kOilStream).get<ParticleEmitter>().stop();
}

// The timed call does not end the pouring by itself: the method named by `then` has to call
// stopPouring.
void pourFor(Component& receiver, float seconds, std::string_view then) {
  startPouring(receiver.world());
  invoke(receiver, then, seconds);
}

}  // namespace derrick
