#pragma once
// A bare stage for the level toolkit's tests, on the scene-play harness: a camera at the origin,
// objects made by hand, a controller receiving the calls, and the harness's finger.

#include <string>

#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

namespace derrick::testing {

struct KitStage : ScenePlay {
  KitStage() : ScenePlay(Bare{}) {}

  Camera& camera() { return get("Main Camera").get<Camera>(); }

  SceneObject& sprite(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = world.create(name, parent);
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
};

}  // namespace derrick::testing
