/*
 * Finds a button by name on each call and changes its Button, BoxCollider or Sprite; the colour
 * never follows the two switches, so callers set it themselves.
 */
#include "frame/button_state.h"

#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

Color lookColor(ButtonLook look) {
  switch (look) {
    case ButtonLook::full:
      return {1, 1, 1, 1};
    case ButtonLook::dimmed:
      return {1, 1, 1, 0.5f};
    case ButtonLook::red:
      return {1, 0, 0.21f, 1};
    case ButtonLook::dimmedRed:
      return {1, 0, 0.21f, 0.5f};
  }
  // Reached only by a value outside the four enumerators, since each case returns.
  return {1, 1, 1, 1};
}

void setButtonCollider(World& world, std::string_view name, bool on) {
  world.find(name).get<BoxCollider>().setEnabled(on);
}

void buttonOn(World& world, std::string_view name) {
  setTap(world, name, true);
  setButtonCollider(world, name, true);
}

void buttonOff(World& world, std::string_view name) {
  setTap(world, name, false);
  setButtonCollider(world, name, false);
}

void showButtonAs(World& world, std::string_view name, ButtonLook look) {
  world.find(name).get<Sprite>().color = lookColor(look);
}

// The collider is looked up only when tap handling is on, because && stops at the first false.
bool buttonReacts(World& world, std::string_view name) {
  SceneObject& o = world.find(name);
  return o.get<Button>().tapEnabled && o.get<BoxCollider>().enabled();
}

}  // namespace derrick
