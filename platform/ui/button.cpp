#include "platform/ui/button.h"

#include "platform/core/world.h"

namespace derrick {

void Button::describe(Fields<Button>& f) {
  f("target", &Button::target)("press", &Button::press)("release", &Button::release);
  f("argument", &Button::argument)("tapEnabled", &Button::tapEnabled);
}

SceneObject* Button::receiver() const {
  if (target.empty()) return &object();
  return world().resolve(target);
}

void Button::touchDown(const Touch&) {
  if (!tapEnabled || press.empty()) return;
  if (SceneObject* r = receiver())
    world().send(*r, press, argument != 0 ? std::optional<int>(argument) : std::nullopt);
}

void Button::touchUp(const Touch&) {
  if (!tapEnabled || release.empty()) return;
  if (SceneObject* r = receiver()) world().send(*r, release);
}

DERRICK_COMPONENT(Button)

}  // namespace derrick
