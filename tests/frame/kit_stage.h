#pragma once
// A bare stage for the level toolkit's tests: a camera at the origin, objects made by hand, a
// controller receiving the calls, and one finger that taps, presses and lifts on colliders.

#include <cmath>
#include <string>

#include "platform/app/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick::testing {

struct KitStage {
  static constexpr float kDt = 1.0f / 60;

  Engine engine;
  World& w = engine.world();

  KitStage() {
    w.setStrict(true);
    SceneObject& cam = w.create("Main Camera");
    cam.setPosition({0, 0, -10});
    cam.add<Camera>();
  }

  SceneObject& at(const std::string& name) { return w.find(name); }
  Camera& camera() { return at("Main Camera").get<Camera>(); }

  void frame() { engine.step(kDt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s / kDt))); }

  SceneObject& sprite(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = w.create(name, parent);
    o.add<Sprite>();
    return o;
  }
  // A button at (x, y) whose press and release go to the receiver.
  SceneObject& button(const std::string& name, float x, float y, const Component& receiver, std::string press,
                      std::string release = {}) {
    SceneObject& o = sprite(name);
    o.setPosition({x, y, 0});
    o.add<BoxCollider>();
    Button& b = o.add<Button>();
    b.target = receiver.object().ref();
    b.press = std::move(press);
    b.release = std::move(release);
    return o;
  }

  Vec2 pixel(const std::string& name) { return camera().worldToScreen(at(name).position()).xy(); }
  void press(const std::string& name) {
    w.system<Input>().fingerDown(0, pixel(name));
    frame();
  }
  void lift() {
    w.system<Input>().fingerUp(0);
    frame();
  }
  void tap(const std::string& name) {
    press(name);
    lift();
  }
};

}  // namespace derrick::testing
