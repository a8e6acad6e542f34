#pragma once
// Controller: the one component that runs a scene. Every controller sets the camera's aspect
// ratio to 1.5 when its scene starts and keeps the screen in landscape-left every frame; its
// own steps are written with the helpers below, which find objects by name at the moment of use
// and send tween completions back to the controller unless the step names another receiver.

#include <string>
#include <string_view>

#include "frame/by_name.h"
#include "frame/scene_index.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

class Button;
class Sprite;

class Controller : public Component, public ByName<Controller> {
 public:
  // Every scene of the game has one: a strict run rejects a scene file without.
  static constexpr bool kRunsScene = true;
  void start() final;
  void update() final;

 protected:
  // The scene's own start, after the camera convention.
  virtual void begin() {}
  // The scene's own every-frame step, after the orientation convention.
  virtual void everyFrame() {}

  SceneObject& find(std::string_view name) { return world().find(name); }
  Sprite& sprite(std::string_view name);
  Button& button(std::string_view name);

  // A completion that goes to the controller itself must be one of its methods: a mistyped name
  // is a scene-data fault at the step that issues it, not a level that stops later.
  void moveTo(std::string_view name, TweenRequest request);
  void scaleTo(std::string_view name, TweenRequest request);
  void rotateTo(std::string_view name, TweenRequest request);
  void stopTweens(std::string_view name);
  // A cloud drifting to (x, y) at speed, after delay, then jumping back and drifting again.
  void driftCloud(std::string_view name, float x, float y, float speed, float delay);

  // Showing and hiding by alpha, tap handling, sounds and bursts come from ByName (by_name.h).

  void invoke(std::string_view method, float seconds);
  // A host shell operation ("ShowWin", "ShowChaping", ...): fire and forget; a failure is ignored
  // and the step goes on.
  void hostShell(std::string_view op);
  void log(std::string_view text) { world().log(text); }
  void loadScene(SceneIndex scene) { world().requestScene(buildIndex(scene)); }
  // This scene again, built afresh; the game state and class-level values stay as they are.
  void replay() { world().requestScene(world().sceneIndex()); }

 private:
  TweenRequest toSelf(TweenRequest request) const;
};

// The controller of the scene now running; nullptr when it has none (a test's bare world).
[[nodiscard]] Controller* sceneController(World& world);

}  // namespace derrick
