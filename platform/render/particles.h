#pragma once
// ParticleEmitter: bursts and streams of small sprites (stars, confetti, dust, oil, steam).
// The emitter simulates its particles on the game clock; platform/render draws what
// particles() returns, each as a square of `size` scene units turned by `rotation` and tinted
// by `color`, with the emitter's `image`, under the emitter's `sortingOrder`.

#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

struct Particle {
  Vec3 position{};   // scene units, world space
  Vec3 velocity{};
  float size = 0.1f;
  float rotation = 0;  // degrees
  Color color{};
  float age = 0, life = 1;
};

class ParticleEmitter : public Component {
 public:
  static void describe(Fields<ParticleEmitter>& f);

  std::string image;     // the particle's sprite (SVG), like Sprite::image
  int sortingOrder = 0;

  void play();
  void stop();
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] std::span<const Particle> particles() const { return particles_; }

 protected:
  std::vector<Particle> particles_;
};

}  // namespace derrick
