/*
 * Moves nails and wires, recognising a nail by its number and a wire by its tag. A nail is just
 * lifted and returned here, while a wire is also measured against its outline on each drag step
 * and hands its place over to it.
 */
#include "levels/land/holes/s1_nail_drag.h"

#include <string>

#include "frame/game_manager.h"
#include "levels/land/holes/s1.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
std::string outlineOf(const SceneObject& wire) { return wire.name() + "a"; }
}  // namespace

bool s1_nail_drag::isNail() const {
  // With nailCount at 3 only "nail3" matches, so the other nails get no response from the nail
  // branches.
  return object().name() == s1::numbered("nail", GameManager::Instance().nailCount);
}
bool s1_nail_drag::isWire() const { return object().tag() == "wires"; }

void s1_nail_drag::downWork() {
  if (isNail()) {
    commonDown(s1::numbered("pointer", GameManager::Instance().nailCount));
  } else if (isWire()) {
    pauseTweens(object());
    setSortingOrder(object(), 65);
    showMarker(outlineOf(object()), 1);
    play("downsound");
  }
}

void s1_nail_drag::dragWork() {
  if (isWire() && place_sprites(object().name(), outlineOf(object()), 0.5f)) placeWire();
}

void s1_nail_drag::placeWire() {
  World& w = world();
  SceneObject& wire = object();
  SceneObject& outline = w.find(outlineOf(wire));
  outline.setParent(&w.find("wires"));
  outline.get<Sprite>().color = white(1);
  // The wire stays in the scene at alpha 0, which is why its collider is removed as well below.
  wire.get<Sprite>().color = white(0);
  scaleTo(outline, {.x = 1, .y = 1, .time = 0.5f, .easetype = Ease::easeInOutSine});
  playRandom("random");
  playEffect("hit1");
  wire.remove<BoxCollider>();
  wire.remove(*this);
}

void s1_nail_drag::releaseWork() {
  if (isNail()) commonRelease(s1::numbered("pointer", GameManager::Instance().nailCount));
  else if (isWire()) commonRelease(outlineOf(object()));
}

DERRICK_COMPONENT(s1_nail_drag)

}  // namespace derrick
