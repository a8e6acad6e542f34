#pragma once
// Controller: the one component that runs a scene. Every controller sets the camera's aspect
// ratio to 1.5 when its scene starts and keeps the screen in landscape-left every frame; its
// own steps are written with the helpers below, which find objects by name at the moment of use
// and send tween completions back to the controller unless the step names another receiver.

#include <string>
#include <string_view>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

class Button;
class Sprite;

class Controller : public Component {
 public:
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

  void moveTo(std::string_view name, TweenRequest request);
  void scaleTo(std::string_view name, TweenRequest request);
  void rotateTo(std::string_view name, TweenRequest request);
  void stopTweens(std::string_view name);
  // A cloud drifting to (x, y) at speed, after delay, then jumping back and drifting again.
  void driftCloud(std::string_view name, float x, float y, float speed, float delay);

  // Markers, outlines and panels are shown and hidden by the alpha of a white sprite colour.
  void setAlpha(std::string_view name, float alpha);
  void show(std::string_view name) { setAlpha(name, 1); }
  void hide(std::string_view name) { setAlpha(name, 0); }
  void setTap(std::string_view name, bool on);

  // Sound objects and particle effects, by name.
  void play(std::string_view sound);
  void stop(std::string_view sound);
  [[nodiscard]] bool isPlaying(std::string_view sound);
  // One of the family "voice" or "random", 1..8 drawn anew each time.
  void playRandom(std::string_view family);
  void playEffect(std::string_view particles);
  void stopEffect(std::string_view particles);

  void invoke(std::string_view method, float seconds);
  // A host shell operation ("ShowWin", "ShowChaping", ...): fire and forget; a failure is ignored
  // and the step goes on.
  void hostShell(std::string_view op);
  void log(std::string_view text) { world().log(text); }
  void loadScene(int index) { world().requestScene(index); }

 private:
  TweenRequest toSelf(TweenRequest request) const;
};

}  // namespace derrick
