// Until the emitter's simulation is linked in, an emitter that is played holds one resting
// particle, so code that plays effects builds and can be tested. These definitions are weak:
// the emitter's own ones replace them, and this file can then go.

#include "platform/render/particles.h"

namespace derrick {

__attribute__((weak)) void ParticleEmitter::play() {
  if (particles_.empty()) particles_.push_back(Particle{});
}

__attribute__((weak)) void ParticleEmitter::stop() { particles_.clear(); }

__attribute__((weak)) bool ParticleEmitter::isPlaying() const { return !particles_.empty(); }

}  // namespace derrick
