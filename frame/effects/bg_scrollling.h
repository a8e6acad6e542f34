#pragma once
// bgScrollling: a scrolling background. Every frame the texture offset of its sprite's material
// is (game time × speed, wrapped into [0, 1), 0); every sprite of that material scrolls with it.
// Switched off (or ended with its scene), it puts the offset back as it found it, so the next
// scene that uses the material starts unscrolled. Its start also lifts and plays the particle
// effects "collision" and "partical1".

#include <string>

#include "platform/core/registry.h"

namespace derrick {

class bgScrollling : public Component {
 public:
  static void describe(Fields<bgScrollling>& f) {
    f("speed", &bgScrollling::speed)("savedOffset", &bgScrollling::savedOffset);
  }
  void start() override;
  void update() override;
  void onDisable() override;

  float speed = 0;
  Vec2 savedOffset{};  // the material's offset at start

 private:
  std::string material_;  // read once at start
};

}  // namespace derrick
