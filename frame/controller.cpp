/*
 * Runs the shared part of a scene's controller and hands over to the derived class through begin()
 * and everyFrame(), since start() and update() are final. The tween helpers find their target by
 * name and pass each request through toSelf(), which settles who hears its completion.
 * sceneController() lets other code reach the running controller through the world.
 */
#include "frame/controller.h"

#include "frame/idle_hint.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/services/host_shell.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

void Controller::start() {
  // Set before begin(), so a scene's own start can still override the aspect; skipped when there
  // is no main camera.
  if (Camera* camera = Camera::main(world())) camera->aspect = 1.5f;
  begin();
  // Every scene with a controller shows the child its next move when the child stops (idle_hint.h).
  addIdleHint(*this);
}

void Controller::update() {
  world().system<Display>().setOrientation(Orientation::LandscapeLeft);
  everyFrame();
}

Sprite& Controller::sprite(std::string_view name) { return find(name).get<Sprite>(); }
Button& Controller::button(std::string_view name) { return find(name).get<Button>(); }

// Fills an empty completion target with this controller's object, then checks the method name.
// Requests aimed at another object, or with no completion, pass unchecked.
TweenRequest Controller::toSelf(TweenRequest request) const {
  if (request.oncompletetarget.empty()) request.oncompletetarget = object().ref();
  if (!request.oncomplete.empty() && request.oncompletetarget == object().ref()) {
    bool answered = false;
    // Any component still attached to the object may answer, not just the controller.
    for (const auto& c : object().components())
      answered = answered || (!c->removed() && c->methods().find(request.oncomplete));
    if (!answered) {
      // An unregistered class gives a null type, so the message falls back to a general name.
      const ComponentType* type = ComponentRegistry::byType(typeid(*this));
      world().dataFault(world().sceneName() + ": " + (type ? type->name : std::string("the controller")) +
                        " on '" + object().name() + "' names the completion '" + request.oncomplete +
                        "', which none of its methods answers: add it to methods(), or mend the name");
    }
  }
  return request;
}

void Controller::moveTo(std::string_view name, TweenRequest request) {
  derrick::moveTo(find(name), toSelf(std::move(request)));
}
void Controller::scaleTo(std::string_view name, TweenRequest request) {
  derrick::scaleTo(find(name), toSelf(std::move(request)));
}
void Controller::rotateTo(std::string_view name, TweenRequest request) {
  derrick::rotateTo(find(name), toSelf(std::move(request)));
}
void Controller::stopTweens(std::string_view name) { derrick::stopTweens(find(name)); }

void Controller::driftCloud(std::string_view name, float x, float y, float speed, float delay) {
  moveTo(
      name,
      {.x = x, .y = y, .speed = speed, .delay = delay, .easetype = Ease::linear, .looptype = LoopType::loop});
}

void Controller::hostShell(std::string_view op) { (void)world().system<HostShell>().call(op); }

void Controller::invoke(std::string_view method, float seconds) { derrick::invoke(*this, method, seconds); }

Controller* sceneController(World& world) {
  Controller* found = nullptr;
  world.forEachObject([&](SceneObject& o) {
    // Returning ends only this object's visit, not the walk, so the test of found keeps the first
    // match.
    if (found || !o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (auto* controller = dynamic_cast<Controller*>(c.get()); controller && !controller->removed()) {
        found = controller;
        return;
      }
  });
  return found;
}

}  // namespace derrick
