/*
 * Turns touches on the object into named method calls through World::deliver; a press can carry an
 * integer, a release never does.
 */
#include "platform/ui/button.h"

#include "platform/core/world.h"

namespace derrick {

void Button::describe(Fields<Button>& f) {
  f("target", &Button::target);
  f.method("press", &Button::press, "target").method("release", &Button::release, "target");
  f("argument", &Button::argument)("tapEnabled", &Button::tapEnabled);
}

SceneObject& Button::receiver() const { return target.empty() ? object() : field(target); }

void Button::touchDown(const Touch&) {
  if (!tapEnabled || press.empty()) return;
  // An argument of 0 is sent as no argument, so a press cannot pass the number 0.
  world().deliver(receiver(), press, argument != 0 ? std::optional<int>(argument) : std::nullopt, "button",
                  object().name());
}

void Button::touchUp(const Touch&) {
  if (!tapEnabled || release.empty()) return;
  world().deliver(receiver(), release, std::nullopt, "button", object().name());
}

DERRICK_COMPONENT(Button)

}  // namespace derrick
