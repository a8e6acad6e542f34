/*
 * Each helper looks its object up afresh and acts on one component of it, keeping no reference
 * between calls.
 */
#include "frame/by_name.h"

#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

void setAlpha(World& world, std::string_view name, float alpha) {
  // Replaces the whole colour, so an earlier tint, such as the red look, is lost along with its
  // alpha.
  world.find(name).get<Sprite>().color = white(alpha);
}

void setTap(World& world, std::string_view name, bool on) {
  world.find(name).get<Button>().setTapEnabled(on);
}

bool tapOn(World& world, std::string_view name) { return world.find(name).get<Button>().tapEnabled; }

void playEffect(World& world, std::string_view particles) {
  world.find(particles).get<ParticleEmitter>().play();
}

void stopEffect(World& world, std::string_view particles) {
  world.find(particles).get<ParticleEmitter>().stop();
}

}  // namespace derrick
