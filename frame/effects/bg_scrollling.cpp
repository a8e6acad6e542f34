/*
 * Scrolls a background by rewriting its material's texture offset from the game clock each frame.
 */
#include "frame/effects/bg_scrollling.h"

#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/ui/material.h"
#include "platform/ui/sprite.h"

namespace derrick {

void bgScrollling::start() {
  material_ = object().get<Sprite>().material;
  // Must be read before the first update() overwrites it, since onDisable() writes this value
  // back.
  savedOffset = world().system<Materials>().offset(material_);
  for (const char* name : {"collision", "partical1"}) {
    ParticleEmitter& effect = world().find(name).get<ParticleEmitter>();
    effect.sortingOrder = 50;
    effect.play();
  }
}

void bgScrollling::update() {
  double x = std::fmod(world().clock().time * static_cast<double>(speed), 1.0);
  // fmod keeps the sign: a negative speed giving -0.3 becomes 0.7. A tiny negative can round up to
  // exactly 1, which the next line folds to 0.
  if (x < 0) x += 1.0;
  if (x >= 1.0) x = 0.0;
  char line[40];
  std::snprintf(line, sizeof line, "X1 :%g", x);
  world().log(line);
  world().system<Materials>().setOffset(material_, {static_cast<float>(x), 0});
}

void bgScrollling::onDisable() { world().system<Materials>().setOffset(material_, savedOffset); }

DERRICK_COMPONENT(bgScrollling)

}  // namespace derrick
